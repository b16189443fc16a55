/*
 * Tests where OwnerPathsFor puts the owner's socket and lock: a folder of the user's own under
 * XDG_RUNTIME_DIR, or else in the cache, closed to others; one name per data folder however it is
 * written or reached; and refusal when a link or another user's folder stands in the way.
 */
#include <gtest/gtest.h>

#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "instance/FolderLock.h"
#include "instance/OwnerPaths.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::OwnerPaths;
using varlo::OwnerPathsFor;
using varlo::test::TempFolder;

namespace {

// Gives OwnerPathsFor a map of environment variables: the reader returns the stored value, or
// nullptr for a name that is not set. The returned lambda captures this, so the Environment must
// outlive it.
struct Environment {
    std::map<std::string, std::string> values;
    std::function<const char*(const char*)> reader() const {
        return [this](const char* name) -> const char* {
            const auto found = values.find(name);
            return found == values.end() ? nullptr : found->second.c_str();
        };
    }
};

// Returns the permission and special bits of the path itself, not of a link's target, since lstat
// is used; a failed lstat leaves info zeroed, giving 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(OwnerPaths, APrivateFolderOfTheUsersOwnNeverASharedName) {
    TempFolder root;
    std::filesystem::create_directories(root / "runtime");
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "linked-target");
    std::filesystem::create_symlink(root / "linked-target", root / "home/.cache");

    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::string folder; // expected, relative to root; empty: refused
    } cases[] = {
        {"runtime folder", {{"XDG_RUNTIME_DIR", (root / "runtime").string()}}, "runtime/varlo"},
        {"no runtime folder: the cache",
         {{"XDG_CACHE_HOME", (root / "cache").string()}, {"HOME", "/nowhere"}},
         "cache/varlo/run"},
        {"a runtime folder that does not exist",
         {{"XDG_RUNTIME_DIR", (root / "missing").string()},
          {"XDG_CACHE_HOME", (root / "cache2").string()}},
         "cache2/varlo/run"},
        {"a relative runtime folder is not trusted",
         {{"XDG_RUNTIME_DIR", "runtime"}, {"XDG_CACHE_HOME", (root / "cache3").string()}},
         "cache3/varlo/run"},
        {"nothing set", {}, ""},
        {"home only", {{"HOME", (root / "home2").string()}}, "home2/.cache/varlo/run"},
    };
    // For example, a relative XDG_RUNTIME_DIR is passed over for XDG_CACHE_HOME, giving
    // cache3/varlo/run; with nothing set, no folder can be found and an error must be given.
    for (const Case& c : cases) {
        Environment environment{c.environment};
        // The data folder is never made in this test, so the environment alone decides where the
        // socket and lock go.
        const OwnerPaths paths = OwnerPathsFor(root / "data", environment.reader());
        if (c.folder.empty()) {
            EXPECT_FALSE(paths) << c.name;
            EXPECT_FALSE(paths.error.empty()) << c.name;
            continue;
        }
        ASSERT_TRUE(paths) << c.name << ": " << paths.error;
        // Socket and lock sit side by side in the one expected folder.
        EXPECT_EQ(paths.socket.parent_path(), root / c.folder) << c.name;
        EXPECT_EQ(paths.lock.parent_path(), root / c.folder) << c.name;
        // Each folder used, whether made or found, must end up 0700, open to its owner only.
        EXPECT_EQ(modeOf(root / c.folder), 0700U) << c.name;
    }
}

TEST(OwnerPaths, AFolderOthersCanEnterIsClosedAndALinkIsRefused) {
    TempFolder root;
    std::filesystem::create_directories(root / "runtime/varlo");
    ::chmod((root / "runtime/varlo").c_str(), 0777);
    Environment open{{{"XDG_RUNTIME_DIR", (root / "runtime").string()}}};
    ASSERT_TRUE(OwnerPathsFor(root / "data", open.reader()));
    EXPECT_EQ(modeOf(root / "runtime/varlo"), 0700U);

    std::filesystem::create_directories(root / "runtime2");
    std::filesystem::create_directories(root / "elsewhere");
    // varlo in the runtime folder is a link to another folder, which must be refused, not
    // followed.
    std::filesystem::create_symlink(root / "elsewhere", root / "runtime2/varlo");
    Environment linked{{{"XDG_RUNTIME_DIR", (root / "runtime2").string()}}};
    const OwnerPaths refused = OwnerPathsFor(root / "data", linked.reader());
    EXPECT_FALSE(refused);
    // The error names the cause: what stands there is not a folder.
    EXPECT_NE(refused.error.find("not a folder"), std::string::npos) << refused.error;
}

TEST(OwnerPaths, OneNamePerDataFolderHoweverItIsWritten) {
    TempFolder root;
    std::filesystem::create_directories(root / "runtime");
    std::filesystem::create_directories(root / "data");
    Environment environment{{{"XDG_RUNTIME_DIR", (root / "runtime").string()}}};
    const auto socketOf = [&](const std::filesystem::path& folder) {
        return OwnerPathsFor(folder, environment.reader()).socket;
    };
    const auto data = socketOf(root / "data");
    // A trailing slash, the .. and . forms and a link all reach the same data folder, so each
    // gives the same socket; another folder, or one inside it, does not.
    EXPECT_EQ(socketOf(root / "data/"), data);
    EXPECT_EQ(socketOf(root / "data/../data"), data);
    EXPECT_EQ(socketOf(root / "./data"), data);
    std::filesystem::create_symlink(root / "data", root / "alias");
    EXPECT_EQ(socketOf(root / "alias"), data);
    EXPECT_NE(socketOf(root / "other"), data);
    EXPECT_NE(socketOf(root / "data/config"), data);
}

// Named after the folder itself: a second path to it, through a link in its parent's place or
// a bind mount of it, finds the same socket and lock, so it never gets a second owner.
TEST(OwnerPaths, EveryPathToOneFolderNamesOneOwner) {
    TempFolder root;
    std::filesystem::create_directories(root / "runtime");
    std::filesystem::create_directories(root / "real/data");
    std::filesystem::create_directories(root / "mounted");
    // linked is a link to real, so linked/data reaches the same folder by another path.
    std::filesystem::create_directory_symlink(root / "real", root / "linked");
    Environment environment{{{"XDG_RUNTIME_DIR", (root / "runtime").string()}}};
    const auto pathsOf = [&](const std::filesystem::path& folder) {
        return OwnerPathsFor(folder, environment.reader());
    };
    const OwnerPaths real = pathsOf(root / "real/data");
    ASSERT_TRUE(real) << real.error;
    // Through the link, both the socket and the lock match those of the real path.
    EXPECT_EQ(pathsOf(root / "linked/data").socket, real.socket);
    EXPECT_EQ(pathsOf(root / "linked/data").lock, real.lock);

    // The bind mount in a mount namespace of a child's own, where mounting is allowed.
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    // The child makes the mount in a namespace of its own, leaving the parent's mounts untouched,
    // and reports one byte through the pipe: s when it could not mount, = or ! for the comparison.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(answer[0]);
        char said = 's'; // skipped: no right to mount here
        // / is made recursively private first, so the bind mount does not spread back into the
        // parent's namespace.
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount((root / "real/data").c_str(), (root / "mounted").c_str(), nullptr, MS_BIND,
                    nullptr) == 0) {
            said = pathsOf(root / "mounted").socket == real.socket ? '=' : '!';
        }
        (void)::write(answer[1], &said, 1);
        ::_exit(0);
    }
    ::close(answer[1]);
    char said = 0;
    // The child writes exactly one byte before _exit, so this read gets it or the test stops.
    ASSERT_EQ(::read(answer[0], &said, 1), 1);
    ::close(answer[0]);
    ::waitpid(child, nullptr, 0);
    // Without the right to make the namespace or the mount, the check cannot run and is skipped
    // rather than failed.
    if (said == 's') {
        GTEST_SKIP() << "no right to make a mount namespace here";
    }
    EXPECT_EQ(said, '=') << "a bind mount of the folder named another owner";
}

TEST(OwnerPaths, AFolderOrLockOfAnotherUserIsRefused) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to make another user's files";
    }
    TempFolder root;
    std::filesystem::create_directories(root / "runtime/varlo");
    ASSERT_EQ(::chown((root / "runtime/varlo").c_str(), 65534, 65534), 0);
    Environment taken{{{"XDG_RUNTIME_DIR", (root / "runtime").string()}}};
    const OwnerPaths refused = OwnerPathsFor(root / "data", taken.reader());
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("another user"), std::string::npos) << refused.error;

    // A lock file another user made first is not waited on.
    std::filesystem::create_directories(root / "mine");
    const auto lockFile = root / "mine/data.lock";
    // An empty file is put in the lock's place and then given to another user.
    varlo::test::writeBytes(lockFile, "");
    ASSERT_EQ(::chown(lockFile.c_str(), 65534, 65534), 0);
    varlo::FolderLock lock;
    EXPECT_FALSE(lock.Acquire(lockFile, std::chrono::seconds(30)));
    EXPECT_NE(lock.error().find("not a lock file of this user"), std::string::npos) << lock.error();
}
