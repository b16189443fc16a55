// varloctl profile programs: the three programs a profile follows, listed, set and cleared in the
// profile's file under its own keys and order; bad slot or profile numbers are usage errors that
// change nothing; the on/off of following in varlo.conf.
#include <gtest/gtest.h>

#include "VarloctlRunner.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::test::readBytes;
using varlo::test::readLines;
using varlo::test::runVarloctl;
using varlo::test::TempFolder;

namespace {
// Fixture: SetUp runs init before each test, so the profile files and varlo.conf exist when a test
// starts.
class VarloctlPrograms : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(run({"init"}).exitCode, 0); }
    varlo::test::RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        return runVarloctl(args);
    }
    std::filesystem::path profile(int index) const {
        return data / "config" / ("default" + std::to_string(index) + ".psf");
    }
    // The keys of a profile file in their order.
    std::vector<std::string> keys(int index) const {
        std::vector<std::string> found;
        for (const std::string& line : readLines(profile(index))) {
            found.push_back(line.substr(0, line.find('=')));
        }
        return found;
    }
    // Returns the value of the first line starting with "key="; the "(missing)" marker tells an
    // absent key apart from an empty value.
    std::string value(int index, const std::string& key) const {
        for (const std::string& line : readLines(profile(index))) {
            if (line.starts_with(key + "=")) {
                return line.substr(key.size() + 1);
            }
        }
        return "(missing)";
    }

    TempFolder folder;
    std::filesystem::path data = folder / "data";
};
} // namespace

TEST_F(VarloctlPrograms, SetListAndClearKeepTheFilesKeysAndOrder) {
    const std::vector<std::string> keysBefore = keys(2);
    // Profile 1's bytes are kept so the test can show that writing profile 2 does not touch
    // another profile's file.
    const std::string otherBefore = readBytes(profile(1));

    // Slot 1 is set before slot 0, with blanks around the path that must not be stored.
    auto set = run({"profile", "programs", "2", "set", "1", "  /usr/games/Xonotic Game  "});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    ASSERT_EQ(run({"profile", "programs", "2", "set", "0", "EldenRing.exe"}).exitCode, 0);
    // Setting only changes values: the file keeps the same keys in the same order.
    EXPECT_EQ(keys(2), keysBefore);
    EXPECT_EQ(value(2, "GameFile0"), "EldenRing.exe");
    EXPECT_EQ(value(2, "GameFile1"), "/usr/games/Xonotic Game"); // blanks around are no part
    // Slot 2 was never set, so its value is empty.
    EXPECT_EQ(value(2, "GameFile2"), "");
    EXPECT_EQ(readBytes(profile(1)), otherBefore);

    const auto listed = run({"profile", "programs", "2"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // An empty slot is listed as "(none)" in text output.
    EXPECT_EQ(listed.out, "0  EldenRing.exe\n1  /usr/games/Xonotic Game\n2  (none)\n");
    const auto json = run({"--json", "profile", "programs", "2"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // In JSON all three slots are listed in slot order, and an empty one is "".
    EXPECT_EQ(json.json(),
              (nlohmann::ordered_json{
                  {"profile", 2}, {"programs", {"EldenRing.exe", "/usr/games/Xonotic Game", ""}}}));

    // Clearing slot 0 empties only that slot and keeps the key in the file.
    ASSERT_EQ(run({"profile", "programs", "2", "clear", "0"}).exitCode, 0);
    EXPECT_EQ(value(2, "GameFile0"), "");
    EXPECT_EQ(value(2, "GameFile1"), "/usr/games/Xonotic Game");
    EXPECT_EQ(keys(2), keysBefore);
}

TEST_F(VarloctlPrograms, BadNumbersAreUsageErrorsAndBadProgramsAreRefused) {
    // Slot 2 gets a value first, so the file compared below is not just the state init left.
    ASSERT_EQ(run({"profile", "programs", "3", "set", "2", "xterm"}).exitCode, 0);
    const std::string before = readBytes(profile(3));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit 2 covers usage errors: slot 3, -1 or x (slots are 0 to 2), a missing program, clear 7,
    // profile 5 or -1, or no profile at all. Exit 1 covers refused programs: blanks only, a
    // newline that would add a GameFile2 line, and 40000 letters.
    const Case cases[] = {
        {{"profile", "programs", "3", "set", "3", "xterm"}, 2},
        {{"profile", "programs", "3", "set", "-1", "xterm"}, 2},
        {{"profile", "programs", "3", "set", "x", "xterm"}, 2},
        {{"profile", "programs", "3", "set", "1"}, 2},
        {{"profile", "programs", "3", "clear", "7"}, 2},
        {{"profile", "programs", "5"}, 2},
        {{"profile", "programs", "-1", "clear", "0"}, 2},
        {{"profile", "programs"}, 2},
        {{"profile", "programs", "3", "set", "1", "   "}, 1},
        {{"profile", "programs", "3", "set", "1", "game\nGameFile2=evil"}, 1},
        {{"profile", "programs", "3", "set", "1", std::string(40000, 'x')}, 1},
    };
    for (const Case& c : cases) {
        // Only the first 30 characters of each argument go into the trace, so the 40000-letter
        // case does not fill the output.
        std::string line;
        for (const std::string& argument : c.args) {
            line += argument.substr(0, 30) + " ";
        }
        SCOPED_TRACE(line);
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        EXPECT_FALSE(result.err.empty());
        // Every refused case leaves profile 3's file byte for byte as it was.
        EXPECT_EQ(readBytes(profile(3)), before);
    }
}

TEST_F(VarloctlPrograms, FollowingIsTurnedOffAndOnInVarloConf) {
    const auto conf = data / "varlo.conf";
    // Turning following off is stored as FollowPrograms=0 on a line of its own.
    ASSERT_EQ(run({"set-option", "follow-programs=off"}).exitCode, 0);
    EXPECT_NE(readBytes(conf).find("FollowPrograms=0\n"), std::string::npos);
    // One set-option call takes two settings, and the JSON reply reports both.
    const auto json = run({"--json", "set-option", "follow-programs=on", "low-battery=20"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.json()["followPrograms"], true);
    EXPECT_EQ(json.json()["lowBatteryPercent"], 20);
    const std::string before = readBytes(conf);
    // An unknown value is refused with exit 1 and varlo.conf stays byte for byte the same.
    EXPECT_EQ(run({"set-option", "follow-programs=maybe"}).exitCode, 1);
    EXPECT_EQ(readBytes(conf), before);
}
