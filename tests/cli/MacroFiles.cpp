/*
 * Writes a macro library file for tests. A header gives the next id and the selection; then each
 * macro gets a block with one field per line and its steps hex-encoded into a fixed-width
 * AllAction text.
 */
#include "MacroFiles.h"

#include "support/Utf16File.h"

namespace varlo::test {

namespace {
// Each step gives its four bytes lowest first, two hex digits each, so press(0x04) is "04000000".
// Zeros pad the text to 2688 characters, room for 336 steps.
std::string allAction(const std::vector<uint32_t>& steps) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (uint32_t step : steps) {
        for (int b = 0; b < 4; ++b) {
            const auto byte = static_cast<uint8_t>(step >> (8 * b));
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    return text + std::string(2688 - text.size(), '0');
}
} // namespace

void writeLibrary(const std::filesystem::path& file, const std::vector<FileMacro>& macros,
                  int selected) {
    // MacroKeyIndex is one past the last id. A negative `selected` writes stage -1 with index 0.
    std::vector<std::string> lines = {
        "[MacroLibrary]", "MacroKeyIndex=" + std::to_string(macros.size() + 1),
        "Select Locaton:stage=" + std::to_string(selected >= 0 ? 0 : -1) + ";stage0Index=" +
            std::to_string(selected >= 0 ? selected : 0) + ";stage1Index=0;stage2Index=0;"};
    for (size_t i = 0; i < macros.size(); ++i) {
        const FileMacro& m = macros[i];
        int commands = 0;
        for (uint32_t step : m.steps) {
            // Only steps whose low byte is 8 or more are counted. A delay() step has low byte 3,
            // so it is not counted.
            commands += (step & 0xFF) >= 8 ? 1 : 0;
        }
        const std::vector<std::string> item = {
            "++++++++MacroItemName=" + m.name,
            "MacroItemLocation:stage=0;stage0Index=" + std::to_string(i) +
                ";stage1Index=0;stage2Index=0;",
            "MacroItemIsFolder=0",
            "MacroItemFolderIsOpen=0",
            "MacroKeyIndex=" + std::to_string(i + 1),
            "MacroKeyLoopType=" + std::to_string(m.loopType),
            "MacroKeyLoopNum=" + std::to_string(m.loopNum),
            "MacroActionNum=" + std::to_string(m.steps.size()),
            "MacroCommandActionNum=" +
                std::to_string(m.commandCount >= 0 ? m.commandCount : commands),
            "AllAction=" + allAction(m.steps)};
        lines.insert(lines.end(), item.begin(), item.end());
    }
    writeLines(file, lines);
}

} // namespace varlo::test
