/*
 * Reads any bytes line by line through the text reader's own file path, and traps when the lines
 * hold more UTF-16 units than there were input bytes.
 */
#include "FuzzFile.h"
#include "common/CStdioFileEx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = varlo::fuzz::writeInput("text.txt", data, size);
    varlo::CStdioFileEx file;
    if (file.Open(path, varlo::CStdioFileEx::kReadFlags)) {
        std::u16string line;
        size_t total = 0;
        while (file.ReadString(line)) {
            total += line.size();
        }
        if (total > size) {
            __builtin_trap();
        }
    }
    return 0;
}
