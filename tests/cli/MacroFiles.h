// Macro library files for tests, written as the format has them: one line per field, every step
// as eight hex digits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varlo::test {

struct FileMacro {
    std::string name;
    std::vector<uint32_t> steps; // b0 in the lowest byte, as MacroAction
    int loopType = 2;
    int loopNum = 1;
    int commandCount = -1; // -1: the number of steps whose code is 8 or more
};

// A library (".mlf", ".mbf" or ".mkf") of top-level macros with ids 1, 2, ... and the selection
// line's stage -1 (an ".mkf" takes the first: give `selected` 0).
void writeLibrary(const std::filesystem::path& file, const std::vector<FileMacro>& macros,
                  int selected = -1);

constexpr uint32_t press(uint8_t key) {
    return key;
}
constexpr uint32_t release(uint8_t key) {
    return key | 0x8000U;
}
constexpr uint32_t delay(uint32_t ms) {
    return 3U | ((ms >> 16) & 0xFF) << 8 | ((ms >> 8) & 0xFF) << 16 | (ms & 0xFF) << 24;
}

} // namespace varlo::test
