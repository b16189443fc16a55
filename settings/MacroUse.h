// Which profiles play a library macro: the rule the macro manager's delete keeps to (a macro a
// button of any of the five profiles plays stays), for the window and varloctl alike. A button
// plays macro id N when its function is a macro (kind 0x90) and its macroIndex is N; id 0 names
// no macro. A deleted macro would turn such a button into "Disabled" at the next apply.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "macros/MacroLibrary.h"
#include "settings/ProfileRecord.h"

namespace varlo {

// The profiles (indices 0..4, ascending, each once) with a button that plays macro id
// `macroKeyIndex`.
std::vector<int> ProfilesPlayingMacro(const std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                                      uint32_t macroKeyIndex);

// The profiles with a button that plays a macro of the library item at `location`: the macro
// itself, or any macro inside a folder. None for a free or missing item.
std::vector<int> ProfilesPlayingItem(const std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                                     const MacroLibrary& library,
                                     const MacroItemLocation& location);

} // namespace varlo
