// The window's saves of the data folder: each file is written only when the window's copy
// differs from it, and never over a version another program wrote meanwhile. Such a file is read
// back when the window has no change of its own to it; otherwise the other version is kept beside
// it as a numbered copy ("<name>.theirs", ".theirs.2", ...) before the window's is written.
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
// once the manager is closed).
DataFolderSave SaveLibraryFile(SettingsStore& store, MacroLibrary& library, bool readBack);

} // namespace varlo
