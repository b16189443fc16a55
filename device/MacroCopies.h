// A button's macro is the library macro it names (by id): its own copy of the steps and its
// "Macro: name" label follow the library whenever the library changes.
#pragma once

#include <array>

#include "macros/MacroLibrary.h"
#include "settings/ProfileRecord.h"
#include "settings/TextTable.h"

namespace varlo {

// Every macro button of every profile takes its macro as the library has it now. A button whose
// id the library does not have is left as it is. Returns whether anything changed.
bool FollowLibraryMacros(std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                         const MacroLibrary& library, const TextTable& texts);

} // namespace varlo
