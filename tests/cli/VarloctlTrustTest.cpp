// What varloctl tells the user when something went wrong: every repair, every failed save and
// every refused report is said, and the exit status is honest.
#include <gtest/gtest.h>

#include <functional>

#include "VarloctlRunner.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::test::RunOptions;
using varlo::test::runVarloctl;
using varlo::test::TempFolder;

namespace {

class VarloctlTrust : public testing::Test {
protected:
    VarloctlTrust() { EXPECT_EQ(run({"init"}).exitCode, 0); }
    varlo::test::RunResult run(std::vector<std::string> args, RunOptions options = {}) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        return runVarloctl(args, options);
    }
    std::filesystem::path config(const char* name) const { return data / "config" / name; }
    bool mentions(const std::string& text, const std::string& what) const {
        return text.find(what) != std::string::npos;
    }
    // A library of `count` macros named M0, M1, ... at the top level.
    void writeLibrary(int count) {
        std::vector<std::string> lines = {
            "[MacroLibrary]", "MacroKeyIndex=" + std::to_string(count + 1),
            "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;"};
        for (int i = 0; i < count; ++i) {
            const std::string s = std::to_string(i);
            for (const std::string& line :
                 {"++++++++MacroItemName=M" + s,
                  "MacroItemLocation:stage=0;stage0Index=" + s + ";stage1Index=0;stage2Index=0;",
                  std::string("MacroItemIsFolder=0"), std::string("MacroItemFolderIsOpen=0"),
                  "MacroKeyIndex=" + std::to_string(i + 1), std::string("MacroKeyLoopType=2"),
                  std::string("MacroKeyLoopNum=1"), std::string("MacroActionNum=0"),
                  std::string("MacroCommandActionNum=0"), "AllAction=" + std::string(2688, '0')}) {
                lines.push_back(line);
            }
        }
        varlo::test::writeLines(config("MacroLibraryFile.mlf"), lines);
    }

    TempFolder folder;
    std::filesystem::path data = folder / "data";
};

} // namespace

TEST_F(VarloctlTrust, ADamagedLibraryIsKeptBeforeItCanBeSavedShorter) {
    writeLibrary(3);
    auto lines = varlo::test::readLines(config("MacroLibraryFile.mlf"));
    lines[3 + 10 + 9].resize(lines[3 + 10 + 9].size() - 2); // the second macro's steps
    varlo::test::writeLines(config("MacroLibraryFile.mlf"), lines);
    const std::string damaged = varlo::test::readBytes(config("MacroLibraryFile.mlf"));

    auto init = run({"init"});
    EXPECT_EQ(init.exitCode, 0);
    EXPECT_TRUE(mentions(init.err, "MacroLibraryFile.mlf could not be read to its end"))
        << init.err;
    EXPECT_TRUE(mentions(init.err, "kept as " + config("MacroLibraryFile.mlf.bad").string()))
        << init.err;
    EXPECT_EQ(varlo::test::readBytes(config("MacroLibraryFile.mlf.bad")), damaged);
    // The macro read before the fault stays usable and a save does not touch the copy.
    auto list = run({"macro", "list"});
    EXPECT_TRUE(mentions(list.out, "M0")) << list.out;
    EXPECT_EQ(run({"macro", "save"}).exitCode, 0);
    EXPECT_EQ(varlo::test::readBytes(config("MacroLibraryFile.mlf.bad")), damaged);
}

TEST_F(VarloctlTrust, RepairsOfTheConfigurationAreSaid) {
    varlo::test::writeBytes(config("config.ini"), "garbage");
    varlo::test::writeBytes(config("default4.psf"), "garbage too");
    auto result = run({"init"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(mentions(result.err, "kept as " + config("config.ini.bad").string())) << result.err;
    // Each damaged file is kept and said on its own; a readable profile is no repair.
    EXPECT_TRUE(mentions(result.err, "kept as " + config("default4.psf.bad").string()))
        << result.err;
    EXPECT_FALSE(mentions(result.err, "default3.psf")) << result.err;
}

// Commands that save and cannot: they name the file and the reason, and exit 1.
TEST_F(VarloctlTrust, FailedSavesAreErrors) {
    EXPECT_EQ(run({"profile", "export", "1", (folder / "p1.psf").string()}).exitCode, 0);
    // Each command below has something to write: a file holding what the command would write
    // already is left alone. The active profile off its defaults, for the factory reset; the
    // library laid out by another tool (lower-case steps), for `macro save`.
    EXPECT_EQ(run({"--simulate", "set", "power=3"}).exitCode, 0);
    writeLibrary(1);
    auto library = varlo::test::readLines(config("MacroLibraryFile.mlf"));
    library.back().replace(library.back().find("AllAction=") + 10, 2, "a2");
    varlo::test::writeLines(config("MacroLibraryFile.mlf"), library);
    const std::vector<std::vector<std::string>> commands = {
        {"profile", "import", "2", (folder / "p1.psf").string()},
        {"profile", "active", "3"},
        {"profile", "export", "1", (folder / "again.psf").string()},
        {"macro", "save"},
        {"--simulate", "set", "rate=1000"},
        {"--simulate", "reset"},
    };
    for (const auto& command : commands) {
        auto result = run(command, {.diskFull = true});
        EXPECT_EQ(result.exitCode, 1) << command[0] << " " << command[1];
        EXPECT_TRUE(mentions(result.err, "cannot write ")) << result.err;
        EXPECT_TRUE(mentions(result.err, "File too large")) << result.err;
    }
}

TEST_F(VarloctlTrust, ReportsTheMouseRefusedAreCountedAndFail) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"set", "rate=500", "dpi.color.0=123456"},
          std::vector<std::string>{"apply", "--full"}}) {
        std::vector<std::string> args = {"--simulate", "--trace", "--sim-fail-writes", "100"};
        args.insert(args.end(), command.begin(), command.end());
        auto result = run(args);
        EXPECT_EQ(result.exitCode, 1) << command[0];
        EXPECT_TRUE(mentions(result.err, "the mouse refused ")) << result.err;
        // The system's reason reaches the message and the trace, after the refused report.
        EXPECT_TRUE(mentions(result.err, "(Broken pipe)")) << result.err;
        EXPECT_TRUE(mentions(result.err, " x Broken pipe (errno 32)")) << result.err;
    }
    // What was asked for is saved anyway, and goes out at the next apply.
    EXPECT_TRUE(mentions(run({"profile", "show"}).out, "123456"));
}

TEST_F(VarloctlTrust, MessagesKeepTheirText) {
    // No readable language file: the texts are empty, the refusal still reads.
    varlo::test::writeLines(config("Lan_VN.txt"), {"[Broken]"});
    varlo::test::writeLines(config("LanSetting.ini"), {"[ChangeLanguage]", "Language=VN"});
    auto refused = run({"--simulate", "set", "button.0=10,02,00"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(mentions(refused.err, "left click")) << refused.err;

    auto lines = varlo::test::readLines(config("default0.psf"));
    lines[21] = "DPIOffOnFlagValue=00";
    varlo::test::writeLines(config("default0.psf"), lines);
    auto noLevel = run({"--simulate", "set", "dpi.current=0"});
    EXPECT_EQ(noLevel.exitCode, 1);
    EXPECT_FALSE(mentions(noLevel.err, "-1")) << noLevel.err;
    EXPECT_TRUE(mentions(noLevel.err, "no DPI level")) << noLevel.err;
}

TEST_F(VarloctlTrust, ImportKeepsTheActiveProfile) {
    ASSERT_EQ(run({"profile", "active", "3"}).exitCode, 0);
    ASSERT_EQ(run({"profile", "export", "1", (folder / "p1.psf").string()}).exitCode, 0);
    ASSERT_EQ(run({"profile", "import", "2", (folder / "p1.psf").string()}).exitCode, 0);
    EXPECT_EQ(run({"profile", "active"}).out, "3\n");
}

TEST_F(VarloctlTrust, LeftClickWithAnyLastByteCountsAsLeftClick) {
    auto result = run({"--simulate", "set", "button.0=10,01,05"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(VarloctlTrust, ABatteryLevelAbove100IsShownAsZero) {
    auto result = run({"--simulate", "--sim-battery", "120", "status"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(mentions(result.out, "battery 0%")) << result.out;
}

TEST_F(VarloctlTrust, RepairsNumberProfilesAsTheWindowDoes) {
    // Each repair names the profile as the window's bar does (1..5); the files keep their names.
    auto replaceLine = [this](const char* file, const std::string& key, const std::string& line) {
        auto lines = varlo::test::readLines(config(file));
        for (std::string& each : lines) {
            if (each.starts_with(key)) {
                each = line;
            }
        }
        varlo::test::writeLines(config(file), lines);
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string said;
    };
    const Case cases[] = {
        {"an unreadable profile file",
         [this] { varlo::test::writeBytes(config("default0.psf"), "garbage"); },
         "profile 1: " + config("default0.psf").string() + " could not be read"},
        {"another profile's own file named in config.ini",
         [&] {
             replaceLine("config.ini", "ProfileSlot0URL=", "ProfileSlot0URL=config\\default2.psf");
         },
         "as profile 1's file, which is refused: it is profile 3's own file; profile 1 uses "
         "config\\default0.psf instead"},
        {"a value the mouse does not take",
         [&] { replaceLine("default4.psf", "PowerDownTime=", "PowerDownTime=99"); },
         "profile 5 (\"Profile 5\"): PowerDownTime=99 is not 1 to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data);
        ASSERT_EQ(run({"init"}).exitCode, 0);
        c.damage();
        const auto result = run({"profile", "list"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(mentions(result.err, c.said)) << result.err;
        EXPECT_FALSE(mentions(result.err, "profile 0")) << result.err;
    }
}
