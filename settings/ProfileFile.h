// Profile setting files (.psf): one whole profile in a fixed line order.
#pragma once

#include <filesystem>
#include <string>

#include "common/SaveResult.h"
#include "macros/MacroLibrary.h"
#include "settings/SettingsStore.h"

namespace varlo {

class CStdioFileEx;

// The 105 lines of the file.
std::string ProfileFileBytes(const ProfileRecord& profile);
// Writes the 105 lines. Fails (the old file stays) when the file could not be written. A file of
// the data folder is recorded in `prints`.
SaveResult WriteProfileFile(const ProfileRecord& profile, const std::filesystem::path& path,
                            FileFingerprints* prints = nullptr);
// Reads into `profile`; fields the file does not hold (three macro bytes) keep their values.
// On failure `profile` may be partly filled: callers read into a copy. A file read whole is
// recorded in `prints`.
bool ReadProfileFile(const std::filesystem::path& path, ProfileRecord& profile,
                     FileFingerprints* prints = nullptr);
bool ReadProfileFile(CStdioFileEx& file, ProfileRecord& profile);

// Profile `index` to its slot file (ProfileSlotFile).
SaveResult SaveProfileFile(SettingsStore& store, int index);
// Loads profile `index` from its slot file; on failure it is reset to defaults and written
// there (a damaged file is kept as "<name>.bad" first, with a notice in store.notices).
bool LoadProfileFile(SettingsStore& store, int index, SaveResult* saved = nullptr);
SaveResult SaveAllProfiles(SettingsStore& store);

// Reads a chosen file into profile `index`, then saves the configuration and all profiles.
// A file that does not parse changes nothing (`parsed` false). With a library, each macro
// button keeps the macro it played where the file came from (KeepButtonMacros): copies the
// library lacks are added to it and the library file written first; store.notices says what.
struct ImportOutcome {
    bool parsed = false;
    bool libraryChanged = false;
    SaveResult saved;
    explicit operator bool() const { return parsed && static_cast<bool>(saved); }
};
ImportOutcome ImportProfile(SettingsStore& store, int index, const std::filesystem::path& file,
                            MacroLibrary* library = nullptr);
SaveResult ExportProfile(const SettingsStore& store, int index, const std::filesystem::path& file);

} // namespace varlo
