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

// A button's macro is the library macro it names: every macro button whose identifier the
// library has takes that macro's steps, name and repeat mode, and its label says the macro's
// name ("Macro: name", texts::MacroPrefix). Run after KeepButtonMacros at a load or an import (so
// no button loses what it played) and whenever the library changes (the macro manager, a command,
// a file read back), so that no profile keeps steps or a name its macro no longer has. A button
// whose identifier the library does not have keeps its own copy. Returns whether it changed.
bool RefreshButtonCopies(ProfileRecord& profile, const MacroLibrary& library,
                         const TextTable& texts);
// The same for every profile; returns the profiles that changed.
std::vector<int> RefreshButtonCopies(std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                                     const MacroLibrary& library, const TextTable& texts);

// Both hold the same steps (the count and every step in use; delays as long as the mouse waits
// them).
bool SameSteps(const MacroKey& a, const MacroKey& b);

} // namespace varlo
