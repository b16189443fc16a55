// Which process a profile's program slot names: paths, file names, Windows programs under Wine
// and Proton, case, and what a process's /proc entries tell.
#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/ProcessInfo.h"
#include "desktop/ProgramMatch.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

TEST(ProgramMatch, SlotAgainstExecutableAndCommandLine) {
    struct Case {
        const char* slot;
        const char* executable;
        std::vector<std::string> arguments;
        bool match;
        const char* resolved = ""; // the slot's path with its links followed
    };
    const char* const wine = "/usr/lib/wine/wine64-preloader";
    const char* const proton = "/home/ann/.steam/Proton 8.0/files/bin/wine64-preloader";
    const Case cases[] = {
        {"/usr/bin/xonotic", "/usr/bin/xonotic", {"xonotic"}, true},
        {"xonotic", "/usr/bin/xonotic", {"xonotic"}, true},
        {"XONOTIC", "/usr/games/Xonotic", {}, true},
        {"  xonotic \t", "/usr/bin/xonotic", {}, true},
        {"/usr/bin/xonotic", "/opt/xonotic/xonotic", {}, false}, // a path names that file only
        {"/usr/bin/xonotic", "/usr/bin/XONOTIC", {}, false},     // paths keep their case
        {"/usr/bin/python3", "/usr/bin/python3.11", {"python3"}, true, "/usr/bin/python3.11"},
        {"xonotic", "/usr/bin/xonotic-sdl", {}, false},
        {"xon", "/usr/bin/xonotic", {}, false},
        {"xonotic", "/usr/bin/bash", {"bash", "xonotic"}, false}, // a script's argument is not it
        {"", "/usr/bin/xonotic", {}, false},
        {"   ", "/usr/bin/xonotic", {}, false},
        {"/usr/bin/", "/usr/bin/xonotic", {}, false},
        {"eldenring.exe", wine, {"C:\\Games\\ELDEN RING\\eldenring.exe"}, true},
        {"EldenRing.EXE", wine, {"c:\\games\\eldenring.exe", "-windowed"}, true},
        {"C:\\Games\\Elden Ring\\eldenring.exe", wine, {"Z:\\opt\\eldenring.exe"}, true},
        {"/home/ann/Games/eldenring.exe", proton, {"/home/ann/Games/eldenring.exe"}, true},
        {"eldenring.exe", "/usr/bin/wine", {"wine", "start", "/unix", "/g/eldenring.exe"}, true},
        {"eldenring.exe", wine, {"C:\\windows\\system32\\explorer.exe", "eldenring.exe"}, false},
        {"eldenring.exe", wine, {"C:\\Games\\eldenring2.exe"}, false},
        {"eldenring", wine, {"C:\\Games\\eldenring.exe"}, false},    // the name is the whole name
        {"notes.exe", "/usr/bin/vim", {"vim", "notes.exe"}, false},  // no Wine, no Windows program
        {"game.exe", wine, {"a", "b", "c", "d", "game.exe"}, false}, // too far along to be it
        {"game.exe", wine, {".exe"}, false},
        {"wine64-preloader", wine, {"C:\\Games\\eldenring.exe"}, true}, // Wine itself, by name
        {"xonotic", "", {"xonotic"}, false}, // an unreadable executable is not guessed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " / " + c.executable);
        const ProcessIdentity process{1, c.executable, c.arguments};
        EXPECT_EQ(ProgramMatches(c.slot, process, c.resolved), c.match);
    }
}

TEST(ProgramMatch, ProcessEntriesAreReadWithinLimits) {
    TempFolder proc;
    const auto entry = [&](int pid, const std::string& exe, const std::string& commandLine) {
        const auto folder = proc.path() / std::to_string(pid);
        std::filesystem::create_directories(folder);
        if (!exe.empty()) {
            std::filesystem::create_symlink(exe, folder / "exe");
        }
        test::writeBytes(folder / "cmdline", commandLine);
    };
    entry(10, "/usr/bin/xonotic", std::string("xonotic\0-fullscreen\0", 20));
    entry(11, "/opt/game/bin/game (deleted)", std::string("game", 4)); // updated while it runs
    entry(12, "", std::string("C:\\Games\\x.exe\0", 15));              // another user's
    entry(13, "/usr/bin/yes", std::string(100000, 'y'));               // a huge command line
    ProcProcessInfo info(proc.path());

    const auto a = info.Identify(10);
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, (ProcessIdentity{10, "/usr/bin/xonotic", {"xonotic", "-fullscreen"}}));
    ASSERT_TRUE(info.Identify(11));
    EXPECT_EQ(info.Identify(11)->executable, "/opt/game/bin/game");
    ASSERT_TRUE(info.Identify(12));
    EXPECT_EQ(info.Identify(12)->arguments, std::vector<std::string>{"C:\\Games\\x.exe"});
    const auto big = info.Identify(13);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->arguments.size(), 1u);
    EXPECT_EQ(big->arguments[0].size(), ProcProcessInfo::kCommandLineLimit);
    EXPECT_FALSE(info.Identify(14)); // gone
    EXPECT_FALSE(info.Identify(0));
    EXPECT_FALSE(info.Identify(-3));

    // This very process, through the real /proc.
    ProcProcessInfo real;
    const auto self = real.Identify(static_cast<int>(::getpid()));
    ASSERT_TRUE(self);
    EXPECT_TRUE(ProgramMatches(std::string(ProgramFileName(self->executable)), *self));
    EXPECT_EQ(real.Resolve("/definitely/not/here"), "");
}
