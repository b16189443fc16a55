/*
 * Lists the profiles with a button that plays a given macro, or any macro inside a library
 * subtree. Both public functions share one scan that takes a predicate on the button's macro
 * index.
 */
#include "settings/MacroUse.h"

namespace varlo {

namespace {

bool playsMacro(const ButtonAssignment& button) {
    // Macro index 0 marks a macro button with no macro, so such a button never matches.
    return button.code.kind == function_kind::Macro && button.macroIndex != 0;
}

template <typename Plays>
std::vector<int> profilesWhere(const std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                               Plays plays) {
    std::vector<int> found;
    for (int p = 0; p < PROFILE_COUNT; ++p) {
        for (const ButtonAssignment& button : profiles[static_cast<size_t>(p)].buttons) {
            if (playsMacro(button) && plays(static_cast<uint32_t>(button.macroIndex))) {
                // The break lists each profile at most once, and profiles come out in ascending
                // order.
                found.push_back(p);
                break;
            }
        }
    }
    return found;
}

} // namespace

std::vector<int> ProfilesPlayingMacro(const std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                                      uint32_t macroKeyIndex) {
    if (macroKeyIndex == 0) {
        // No button can play index 0, so the scan is skipped.
        return {};
    }
    return profilesWhere(profiles, [macroKeyIndex](uint32_t id) { return id == macroKeyIndex; });
}

std::vector<int> ProfilesPlayingItem(const std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                                     const MacroLibrary& library,
                                     const MacroItemLocation& location) {
    return profilesWhere(profiles, [&library, &location](uint32_t id) {
        return library.SubtreeContainsMacro(id, location);
    });
}

} // namespace varlo
