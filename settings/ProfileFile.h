// Profile setting files (.psf): one whole profile in a fixed line order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/SaveResult.h"
#include "macros/MacroLibrary.h"
#include "settings/SettingsStore.h"

namespace varlo {

class CStdioFileEx;

// The longest profile file read: 105 lines with every name and text at its longest (about 6 MB).
inline constexpr uint64_t kProfileFileLimit = uint64_t{8} << 20;

// The 105 lines of the file.
std::string ProfileFileBytes(const ProfileRecord& profile);
// Writes the 105 lines. Fails (the old file stays) when the file could not be written. A file of
// the data folder is recorded in `prints`.
SaveResult WriteProfileFile(const ProfileRecord& profile, const std::filesystem::path& path,
                            FileFingerprints* prints = nullptr);
// Reads into `profile`; fields the file does not hold (three macro bytes) keep their values.
// On failure `profile` may be partly filled: callers read into a copy. A file read whole is
// recorded in `prints`. A text broken over lines, or holding a control character, by an
// earlier version is read with a space for each (ReplaceControlCharacters); `mended` gets the
// fields.
bool ReadProfileFile(const std::filesystem::path& path, ProfileRecord& profile,
                     FileFingerprints* prints = nullptr,
                     std::vector<std::string>* mended = nullptr);
bool ReadProfileFile(CStdioFileEx& file, ProfileRecord& profile,
                     std::vector<std::string>* mended = nullptr);

// What a file gave profile `index` that Varlo does not keep as it is: the fields whose control
// characters the read made spaces (`mended`), and over-long texts, cut now; a notice names them.
void TidyReadTexts(SettingsStore& store, int index, const std::filesystem::path& path,
                   ProfileRecord& profile, const std::vector<std::string>& mended);

// Profile `index` to its slot file (ProfileSlotFile).
SaveResult SaveProfileFile(SettingsStore& store, int index);
// Loads profile `index` from its slot file; on failure it is reset to defaults and written
// there (a damaged file is kept as "<name>.bad" first, with a notice in store.notices).
bool LoadProfileFile(SettingsStore& store, int index, SaveResult* saved = nullptr);
SaveResult SaveAllProfiles(SettingsStore& store);

// Reads a chosen file into profile `index`; the caller saves it with the rest of the data folder
// (its guarded save). A file that does not parse changes nothing (`parsed` false). With a
// library, each macro button keeps the macro it played where the file came from
// (KeepButtonMacros): copies the library lacks are added to it (`libraryChanged`: the caller
// saves the library too); store.notices says what.
struct ImportOutcome {
    bool parsed = false;
    bool libraryChanged = false;
    explicit operator bool() const { return parsed; }
};
ImportOutcome ImportProfile(SettingsStore& store, int index, const std::filesystem::path& file,
                            MacroLibrary* library = nullptr);
SaveResult ExportProfile(const SettingsStore& store, int index, const std::filesystem::path& file);

} // namespace varlo
