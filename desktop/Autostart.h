// Starting with the desktop session: an XDG autostart entry, "varlo.desktop" in the user's
// autostart folder, that starts the installed program hidden in the notification area, on the
// data folder the program runs on when that was chosen (--data-dir, $VARLO_DATA_DIR).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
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

// The entry for `program` on `dataFolder` (empty: the default folder, no --data-dir): Exec
// quoted and escaped as desktop entries want it, and TryExec.
std::string AutostartEntryBytes(const std::string& program, const std::string& dataFolder = {});
// Writes the entry for `program` (an absolute path, or a name found on PATH) on `dataFolder`
// (absolute; empty for the default); an empty folder fails (ENOENT). Writing and reading remove
// temporaries a killed write left in the folder.
SaveResult EnableAutostart(const std::filesystem::path& folder, const std::string& program,
                           const std::filesystem::path& dataFolder = {});
// Removes it; a missing entry is no failure.
SaveResult DisableAutostart(const std::filesystem::path& folder);
// The entry is a regular file of at most the limit and is not hidden.
bool AutostartEnabled(const std::filesystem::path& folder);
// The data folder an entry that is on starts: its Exec's --data-dir, empty when it names none
// (the default folder); nothing when autostart is off.
std::optional<std::string> AutostartDataFolder(const std::filesystem::path& folder);

} // namespace varlo
