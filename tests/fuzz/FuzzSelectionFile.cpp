/*
 * Whatever language code any bytes read as, the file name chosen is Lan_EN.txt or Lan_VN.txt and
 * nothing else.
 */
#include "FuzzFile.h"
#include "settings/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varlo::CStdioFileEx file;
    varlo::fuzz::openInput(file, data, size);
    const std::string name = varlo::LanguageFileName(varlo::ReadLanguageCode(file));
    if (name != "Lan_EN.txt" && name != "Lan_VN.txt") {
        __builtin_trap();
    }
    return 0;
}
