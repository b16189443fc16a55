// The library macros a profile's buttons play. A button names its macro by identifier, and its
// profile file also holds the button's own copy (name and steps). Identifiers are the library's
// own: in another data folder, or after the library was replaced or imported, one may name
// another macro or none. A profile read from a file therefore keeps what each button played: a
// button whose identifier is missing, or names a macro with other steps, is pointed at a library
// macro of the same name and steps, or its copy is added to the library (a new identifier, in a
// top-level folder named for the file), and every change is said.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "macros/MacroLibrary.h"
#include "settings/ProfileRecord.h"

namespace varlo {

class TextTable;

struct ButtonMacroChanges {
    std::vector<std::string> sentences; // one per button changed, naming profile and button
    bool profileChanged = false;
    bool libraryChanged = false;
};

// `profileIndex` names the profile in the sentences; `folderName` is the folder added copies go
// to (created at the top level when missing).
ButtonMacroChanges KeepButtonMacros(ProfileRecord& profile, int profileIndex, MacroLibrary& library,
                                    const std::u16string& folderName, const TextTable& texts);

// The library changed (the macro manager, a file read back): every button whose macro the
// library has takes its steps, so that no profile file keeps steps its macro no longer has.
// Returns the profiles that changed.
std::vector<int> RefreshButtonCopies(std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                                     const MacroLibrary& library);

// Both hold the same steps (the count and every step in use; delays as long as the mouse waits
// them).
bool SameSteps(const MacroKey& a, const MacroKey& b);

} // namespace varlo
