// Starting with the desktop session: an XDG autostart entry, "varlo.desktop" in the user's
// autostart folder, that starts the installed program hidden in the notification area.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "common/SaveResult.h"

namespace varlo {

// A longer entry is not read (ours is a few short lines).
inline constexpr size_t kAutostartEntryLimit = 64 * 1024;

// $XDG_CONFIG_HOME/autostart when that is absolute, else $HOME/.config/autostart when HOME is
// absolute, else empty: there is no folder to use (the values are passed in).
std::filesystem::path AutostartFolder(const std::string& xdgConfigHome, const std::string& home);
// The same from this process's environment.
std::filesystem::path AutostartFolderOfUser();
std::filesystem::path AutostartEntry(const std::filesystem::path& folder);

// The entry for `program`: Exec quoted and escaped as desktop entries want it, and TryExec.
std::string AutostartEntryBytes(const std::string& program);
// Writes the entry for `program` (an absolute path, or a name found on PATH); an empty folder
// fails (ENOENT). Writing and reading remove temporaries a killed write left in the folder.
SaveResult EnableAutostart(const std::filesystem::path& folder, const std::string& program);
// Removes it; a missing entry is no failure.
SaveResult DisableAutostart(const std::filesystem::path& folder);
// The entry is a regular file of at most the limit and is not hidden.
bool AutostartEnabled(const std::filesystem::path& folder);

} // namespace varlo
