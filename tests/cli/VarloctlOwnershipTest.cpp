// Two varloctl on one data folder at once: the second waits for the first, nothing is lost.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sys/stat.h>
#include <thread>

#include "VarloctlRunner.h"
#include "instance/FolderLock.h"
#include "instance/OwnerPaths.h"
#include "support/TempFolder.h"

using varlo::test::RunResult;
using varlo::test::runVarloctl;
using varlo::test::TempFolder;

namespace {

// Linear search of the profile's "settings" array of key/value pairs; an absent key gives an empty
// string.
std::string setting(const nlohmann::ordered_json& profile, const std::string& key) {
    for (const auto& pair : profile["settings"]) {
        if (pair["key"] == key) {
            return pair["value"];
        }
    }
    return {};
}

// Fixture: each test gets its own temporary folder; `run` points every varloctl process at its
// data folder.
class VarloctlOwnership : public testing::Test {
protected:
    RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        return runVarloctl(args);
    }
    TempFolder folder;
    std::filesystem::path data = folder / "data";
};

} // namespace

// Each round starts two processes at the same moment that change different settings; if either
// writes back an older copy of the profile, the other's change is missing when read back and is
// counted in `lost`.
TEST_F(VarloctlOwnership, ChangesMadeAtTheSameMomentAreAllKept) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    const char* colours[] = {"112233", "445566", "778899", "AABBCC", "DDEEFF"};
    int lost = 0;
    for (int round = 0; round < 15; ++round) {
        // The values change every round, so a value left over from an earlier round counts as
        // lost. For example, round 12 sets colour 778899 and power 3.
        const std::string colour = colours[round % 5];
        const std::string power = std::to_string(1 + round % 10);
        RunResult first, second;
        // Both lambdas capture by reference; the joins below come before the results are read.
        std::thread a([&] { first = run({"--simulate", "set", "dpi.color.0=" + colour}); });
        std::thread b([&] { second = run({"--simulate", "set", "power=" + power}); });
        a.join();
        b.join();
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ASSERT_EQ(second.exitCode, 0) << second.err;
        // A third process reads back what the two left behind.
        const auto profile = run({"--json", "profile", "show"}).json();
        lost += profile["dpi"]["colors"][0] != colour;
        lost += setting(profile, "PowerDownTime") != power;
    }
    EXPECT_EQ(lost, 0);
}

// The test holds the folder's lock itself, so any varloctl started meanwhile finds the folder
// busy.
TEST_F(VarloctlOwnership, ABusyFolderIsWaitedForThenRefusedWithoutAChange) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    const varlo::OwnerPaths paths = varlo::OwnerPathsFor(data);
    ASSERT_TRUE(paths) << paths.error;
    varlo::FolderLock held;
    // A zero wait means a single attempt, and the assert requires that attempt to succeed.
    ASSERT_TRUE(held.Acquire(paths.lock, std::chrono::milliseconds(0)));

    const auto start = std::chrono::steady_clock::now();
    // This process has to wait and then give up, because the test keeps the lock for the whole
    // call.
    const RunResult refused = run({"set", "power=3"});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("in use by another varloctl"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
    // The refusal comes only after waiting at least four seconds.
    EXPECT_GE(waited, std::chrono::seconds(4));
    held.Release();
    // The refused command left PowerDownTime unchanged.
    EXPECT_NE(setting(run({"--json", "profile", "show"}).json(), "PowerDownTime"), "3");

    // Released while a varloctl waits: it goes on.
    ASSERT_TRUE(held.Acquire(paths.lock, std::chrono::milliseconds(0)));
    // The lock is released 500 ms into the next command's wait; that command must then go on and
    // succeed.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        held.Release();
    });
    const RunResult waitedFor = run({"set", "power=4"});
    // The join comes before the checks, so Release has certainly run by then.
    release.join();
    EXPECT_EQ(waitedFor.exitCode, 0) << waitedFor.err;
    EXPECT_EQ(setting(run({"--json", "profile", "show"}).json(), "PowerDownTime"), "4");
}

// A command writes only the files whose bytes it changes: every other file stays the very file
// it was (another program's edit of it made meanwhile is not written over).
TEST_F(VarloctlOwnership, ACommandWritesOnlyTheFilesItChanges) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    ASSERT_EQ(run({"profile", "export", "2", (folder / "p2.psf").string()}).exitCode, 0);
    // Maps each config file name to its inode and its modification time in nanoseconds, so both a
    // replaced file (new inode) and an in-place write (new time) show up. For example, 2 s and 5
    // ns gives 2000000005.
    const auto versions = [this] {
        std::map<std::string, std::pair<ino_t, int64_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(data / "config")) {
            struct stat info {};
            ::stat(entry.path().c_str(), &info);
            files[entry.path().filename().string()] = {
                info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
        }
        return files;
    };
    // The second set repeats the first, so it changes no bytes and must leave every file as it
    // was.
    const struct {
        std::vector<std::string> command;
        const char* changed;
    } cases[] = {
        {{"--simulate", "set", "power=3"}, "default0.psf"},
        {{"--simulate", "set", "power=3"}, nullptr}, // nothing changes at all
        {{"profile", "active", "2"}, "config.ini"},
        {{"profile", "programs", "1", "set", "0", "game.exe"}, "default1.psf"},
        {{"profile", "import", "3", (folder / "p2.psf").string()}, "default3.psf"},
    };
    for (const auto& c : cases) {
        auto before = versions();
        const RunResult result = run(c.command);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        auto after = versions();
        // The file named as changed must differ; it is then removed from both maps, so only the
        // files that should be untouched are compared.
        if (c.changed != nullptr) {
            EXPECT_NE(after[c.changed], before[c.changed]) << c.command[1];
            after.erase(c.changed);
            before.erase(c.changed);
        }
        // Equal maps mean the same set of file names, each with the same inode and time; a file
        // added by the command would also make them differ.
        EXPECT_EQ(after, before) << c.command[1];
    }
}
