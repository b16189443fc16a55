// The one save of the data folder, for the window and for varloctl alike (every command, the
// profile bar's import, the factory reset, a new sensor): each file is written only when the
// program's copy differs from it, and never over a version another program wrote meanwhile. Such
// a file is read back when the program has no change of its own to it; otherwise the other
// version is kept beside it as a numbered copy ("<name>.theirs", ".theirs.2", ...) and the
// program's is written. A file longer than its kind can be is never read, only kept aside.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/SaveResult.h"
#include "macros/MacroLibrary.h"
#include "settings/SettingsStore.h"

namespace varlo {

struct DataFolderSave {
    SaveResult saved;
    bool configReloaded = false;
    std::array<bool, PROFILE_COUNT> profileReloaded{};
    bool libraryReloaded = false;
    // The library file holds another program's newer version, left there unread (`readBack`
    // false): whoever holds the library reads it when it may.
    bool libraryLeftTheirs = false;
    // One sentence per file whose other version was kept as a copy.
    std::vector<std::string> theirsKept;

    bool anySettingReloaded() const;
    DataFolderSave& operator+=(const DataFolderSave& other);
};

// config.ini, then the five profile files (a config.ini read back may name other files for the
// profiles: those are read, not written).
DataFolderSave SaveSettingsFiles(SettingsStore& store);

// The macro library. With `readBack` false a newer file of another program is left on disk and
// the library in memory untouched (the macro manager still shows it; its owner reads the file
// once the manager is closed). With `rewrite` the file is written whenever its bytes differ
// from the library's (another tool's layout of the same macros included).
DataFolderSave SaveLibraryFile(SettingsStore& store, MacroLibrary& library, bool readBack,
                               bool rewrite = false);

// The same save with `readBack` false, apart from any store: the caller's fingerprints say what
// the file last held (a save on another thread keeps its own).
DataFolderSave SaveLibraryLeavingTheirs(FileFingerprints& prints, const std::filesystem::path& path,
                                        const MacroLibrary& library);

} // namespace varlo
