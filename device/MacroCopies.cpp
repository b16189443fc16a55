/*
 * Refreshes every macro button of every profile from the library macro that its nonzero macroIndex
 * names. The library steps are copied onto a copy of the button's macro, and the label becomes
 * text 190 followed by the item's name. Buttons with index 0, an unknown index or an item without
 * a macro keep what they have.
 */
#include "device/MacroCopies.h"

#include "device/MacroUpload.h"

namespace varlo {

bool FollowLibraryMacros(std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                         const MacroLibrary& library, const TextTable& texts) {
    bool changed = false;
    for (ProfileRecord& profile : profiles) {
        for (ButtonAssignment& button : profile.buttons) {
            if (button.code.kind != function_kind::Macro || button.macroIndex == 0) {
                continue;
            }
            const MacroItem* item = library.ItemAt(FindMacroByIndex(library, button.macroIndex));
            if (item == nullptr || !item->macro) {
                continue;
            }
            MacroKey copy = button.macro;
            copy.CopyFrom(*item->macro);
            const std::u16string label = texts[190] + item->name;
            // Values are assigned only on a real difference, so the result stays false when every
            // copy already matches.
            if (copy != button.macro || label != button.label) {
                button.macro = std::move(copy);
                button.label = label;
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace varlo
