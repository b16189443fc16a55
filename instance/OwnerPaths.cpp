/*
 * Works out where a data folder's owner listens and locks. A private runtime folder is chosen from
 * the environment, then created and checked by privateFolder, and the data folder's device and
 * inode become the file names. OwnerPathsFor fills OwnerPaths step by step. Any problem before the
 * names are made stops it with its text in error and empty paths. A socket path that is too long
 * keeps both names but still sets error. CanonicalDataFolder only normalises a path and creates
 * nothing.
 */
#include "instance/OwnerPaths.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace varlo {

namespace {

// The result is always exactly 16 lowercase digits with leading zeros, filled from the last digit
// backwards; e.g. 0x2a gives fourteen zeros followed by "2a".
std::string hex(uint64_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return text;
}

// Makes `folder` (and missing parents, 0700) and checks that only the user can use it.
std::string privateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path partial;
    // Walks the path one component at a time (for an absolute path the first is "/"), so every
    // missing parent is made with 0700. EEXIST is accepted for whatever already stands at a
    // parent; only the final folder is checked below.
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create " + partial.string() + ": " + std::strerror(errno);
        }
    }
    struct stat info {};
    // lstat, not stat: a symbolic link standing in the folder's place is seen as a link and
    // refused by the S_ISDIR test instead of being followed.
    if (::lstat(folder.c_str(), &info) != 0) {
        return "cannot use " + folder.string() + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return folder.string() + " is not a folder (a link or a file is in its place)";
    }
    if (info.st_uid != ::getuid()) {
        return folder.string() + " belongs to another user";
    }
    // Group or other permission bits are removed rather than refused, since the folder is already
    // known to be a directory of this user's.
    if ((info.st_mode & 077) != 0) {
        if (::chmod(folder.c_str(), 0700) != 0) {
            return folder.string() +
                   " is open to other users and cannot be closed: " + std::strerror(errno);
        }
    }
    return {};
}

} // namespace

std::filesystem::path CanonicalDataFolder(const std::filesystem::path& dataFolder) {
    std::error_code error;
    // If absolute fails, the path is used as given. weakly_canonical resolves links only through
    // the part that exists; if it fails, lexical normalisation is used, which leaves links
    // unresolved.
    std::filesystem::path absolute = std::filesystem::absolute(dataFolder, error);
    if (error) {
        absolute = dataFolder;
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    if (error) {
        canonical = absolute.lexically_normal();
    }
    std::string text = canonical.string();
    // Trailing slashes are dropped so "/a/b/" and "/a/b" give one path; the size test keeps a lone
    // "/".
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

OwnerPaths OwnerPathsFor(const std::filesystem::path& dataFolder,
                         const std::function<const char*(const char*)>& environment) {
    // A null `environment` falls back to the process environment, and an unset variable reads as
    // an empty string.
    const auto variable = [&environment](const char* name) -> std::string {
        const char* value = environment ? environment(name) : std::getenv(name);
        return value != nullptr ? std::string(value) : std::string();
    };
    OwnerPaths paths;
    std::filesystem::path folder;
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    struct stat info {};
    // XDG_RUNTIME_DIR is used only when it is absolute, an existing directory and owned by this
    // user. Anything else falls through to the cache folder instead of failing.
    if (!runtime.empty() && runtime.front() == '/' && ::stat(runtime.c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) {
        folder = std::filesystem::path(runtime) / "varlo";
    } else {
        // Never a shared name in /tmp: another user could take it first.
        std::string cache = variable("XDG_CACHE_HOME");
        // A relative XDG_CACHE_HOME is ignored like an unset one, and HOME/.cache is used.
        if (cache.empty() || cache.front() != '/') {
            const std::string home = variable("HOME");
            if (home.empty() || home.front() != '/') {
                paths.error = "neither XDG_RUNTIME_DIR nor HOME is set; cannot find a private "
                              "folder for the program's socket";
                return paths;
            }
            cache = home + "/.cache";
        }
        folder = std::filesystem::path(cache) / "varlo" / "run";
    }
    if (std::string problem = privateFolder(folder); !problem.empty()) {
        paths.error = problem;
        return paths;
    }
    // Named after the folder itself (its device and inode), not a path to it: a bind mount or a
    // link to the folder's parent is the same folder, with the same owner.
    std::error_code created;
    // The creation error only feeds the message; the stat below decides. An existing folder is not
    // an error, so every start finds the same identity.
    std::filesystem::create_directories(dataFolder, created);
    struct stat data {};
    const bool found = ::stat(dataFolder.c_str(), &data) == 0;
    if (!found || !S_ISDIR(data.st_mode)) {
        // The reason given is the creation error if there was one. Otherwise it is ENOTDIR when
        // something other than a folder is there, else the stat's errno.
        const std::string why = created ? created.message()
                                : found ? std::strerror(ENOTDIR)
                                        : std::strerror(errno);
        paths.error = "cannot use the data folder " + dataFolder.string() + ": " + why;
        return paths;
    }
    // E.g. device 0x803 and inode 0x1f4 give "data-0000000000000803-00000000000001f4", the same
    // name from any path that reaches the folder.
    const std::string name = "data-" + hex(static_cast<uint64_t>(data.st_dev)) + "-" +
                             hex(static_cast<uint64_t>(data.st_ino));
    paths.socket = folder / (name + ".sock");
    paths.lock = folder / (name + ".lock");
    // sun_path holds 107 characters.
    if (paths.socket.string().size() > 107) {
        paths.error = "the socket's path " + paths.socket.string() + " is too long";
    }
    return paths;
}

} // namespace varlo
