#include "FuzzFile.h"
#include "settings/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = varlo::fuzz::writeInput("Lan_EN.txt", data, size);
    varlo::TextTable texts;
    varlo::ReadLanguageFile(path, texts, 2.0F);
    return 0;
}
