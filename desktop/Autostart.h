// Starting with the desktop session: an XDG autostart entry, "varlo.desktop" in the user's
// autostart folder, that starts the installed program hidden in the notification area.
#pragma once

#include <filesystem>
#include <string>

#include "common/SaveResult.h"

namespace varlo {

// $XDG_CONFIG_HOME/autostart, else $HOME/.config/autostart (the values are passed in).
std::filesystem::path AutostartFolder(const std::string& xdgConfigHome, const std::string& home);
// The same from this process's environment.
std::filesystem::path AutostartFolderOfUser();
std::filesystem::path AutostartEntry(const std::filesystem::path& folder);

// Writes the entry for `program` (an absolute path, or a name found on PATH).
SaveResult EnableAutostart(const std::filesystem::path& folder, const std::string& program);
// Removes it; a missing entry is no failure.
SaveResult DisableAutostart(const std::filesystem::path& folder);
// The entry exists and is not hidden.
bool AutostartEnabled(const std::filesystem::path& folder);

} // namespace varlo
