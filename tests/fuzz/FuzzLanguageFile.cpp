/*
 * Reads any bytes from memory as a language file into a text table; only a crash fails.
 */
#include "FuzzFile.h"
#include "settings/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varlo::CStdioFileEx file;
    varlo::fuzz::openInput(file, data, size);
    varlo::TextTable texts;
    varlo::ReadLanguageFile(file, texts, 2.0F);
    return 0;
}
