// Where the program that owns a data folder can be found: a socket and a lock file named after the
// folder's identity (its device and inode, so every path to it finds one owner), in a folder
// only the user owns. No display in the name: varloctl must find the window
// from any terminal, and two windows must never own one folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace varlo {

struct OwnerPaths {
    std::filesystem::path socket; // the window listens here
    std::filesystem::path lock;   // held by whoever reads and writes the folder now
    std::string error;            // why there are none (an unsafe folder): said to the user
    explicit operator bool() const { return error.empty(); }
};

// The runtime folder ($XDG_RUNTIME_DIR/varlo, else ~/.cache/varlo/run), created 0700 when
// missing and refused unless it is a real folder of the user's own that nobody else may enter.
// The data folder is created when missing (it has no identity before).
// `environment` reads a variable (tests pass their own).
OwnerPaths OwnerPathsFor(const std::filesystem::path& dataFolder,
                         const std::function<const char*(const char*)>& environment = nullptr);

// The folder as the names are made from it: absolute, without "." and "..", links resolved as
// far as the folder exists.
std::filesystem::path CanonicalDataFolder(const std::filesystem::path& dataFolder);

} // namespace varlo
