/*
 * Fills a MacroLibrary with a given number of generated macros, numbered from 1. Each macro goes
 * to level 2, under numbered folders at levels 0 and 1 that are created when the first macro
 * reaching them is placed.
 */
#include "bench/LargeLibrary.h"

#include <string>

#include "macros/MacroPlayback.h"

namespace varlo {

namespace {
MacroItem folderItem(const std::u16string& name) {
    MacroItem item;
    item.name = name;
    item.isFolder = 1;
    return item;
}

std::u16string numbered(const char16_t* prefix, int number) {
    const std::string digits = std::to_string(number);
    return prefix + std::u16string(digits.begin(), digits.end());
}
} // namespace

void FillLargeLibrary(MacroLibrary& library, int macros) {
    // m splits as folder*FOLDER_SLOTS + slot, and folder as top*FOLDER_SLOTS + middle; counts
    // beyond the three levels' capacity are cut off.
    for (int m = 0; m < macros && m < FOLDER_SLOTS * FOLDER_SLOTS * FOLDER_SLOTS; ++m) {
        const int folder = m / FOLDER_SLOTS;
        const int top = folder / FOLDER_SLOTS;
        const int middle = folder % FOLDER_SLOTS;
        if (folder % FOLDER_SLOTS == 0 && m % FOLDER_SLOTS == 0) {
            library.PlaceItem({0, top, 0, 0}, folderItem(numbered(u"Games ", top + 1)));
        }
        if (m % FOLDER_SLOTS == 0) {
            library.PlaceItem({1, top, middle, 0}, folderItem(numbered(u"Game ", folder + 1)));
        }
        MacroItem item;
        item.name = numbered(u"Macro ", m + 1);
        item.macro = std::make_unique<MacroKey>();
        MacroKey& macro = *item.macro;
        macro.name = item.name;
        macro.MacroKeyIndex = static_cast<uint32_t>(m + 1);
        // m*37%59 lies in 0..58, so a macro has 2 to 60 steps; m=2 gives 74%59=15, so 17 steps.
        const uint32_t steps = 2 + static_cast<uint32_t>(m * 37 % 59); // 2..60
        const auto key = static_cast<uint8_t>(0x41 + m % 26);
        for (uint32_t s = 0; s < steps; ++s) {
            // The steps cycle through an action with 0x00, a wait of 20+s ms and an action with
            // 0x80, all on the same key chosen by m.
            const MacroAction step = s % 3 == 0   ? makeAction(key, 0x00, 0, 0)
                                     : s % 3 == 1 ? makeDelay(20 + s)
                                                  : makeAction(key, 0x80, 0, 0);
            macro.InsertAction(s, step);
        }
        macro.MacroCommandActionNum = CommandCountOf(macro);
        library.PlaceItem({2, top, middle, m % FOLDER_SLOTS}, std::move(item));
    }
    library.nextMacroKeyIndex = macros + 1;
}

} // namespace varlo
