// The mouse plays what varloctl lists: macro counts from the steps whatever a file says, the
// steps the mouse leaves out or holds down marked, buttons that keep their macros in another
// library, and six DPI levels.
#include <gtest/gtest.h>

#include "MacroFiles.h"
#include "MouseFromTrace.h"
#include "VarloctlRunner.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo::test;

namespace {

class Plays : public testing::Test {
protected:
    RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        return runVarloctl(args);
    }
    RunResult onMouse(std::vector<std::string> args) {
        args.insert(args.begin(), {"--simulate", "--trace"});
        return run(args);
    }
    std::filesystem::path library() const { return data / "config" / "MacroLibraryFile.mlf"; }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }

    TempFolder temp;
    std::filesystem::path data = temp / "data";
};

} // namespace

TEST_F(Plays, ACountThatDisagreesWithTheStepsIsReadFromTheStepsAndSaidOnce) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    // A down, A up, B down, B up, stored with a count of 2.
    writeLibrary(library(),
                 {{"AB", {press(0x41), release(0x41), press(0x42), release(0x42)}, 2, 1, 2}});
    auto first = onMouse({"set", "button.2=macro:1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(count(first.err, "stored a command count that disagrees"), 1U) << first.err;
    MouseFromTrace mouse;
    mouse.Apply(first.err);
    EXPECT_NE(mouse.Played().find("plays 300004b00004300005b00005"), std::string::npos)
        << mouse.Played();
    // Said once: the file now has the count of its steps.
    auto again = run({"macro", "show", "1"});
    EXPECT_EQ(again.err, "");
    EXPECT_NE(again.out.find("commands=4"), std::string::npos) << again.out;
    const auto stored = readLines(library());
    EXPECT_NE(std::find(stored.begin(), stored.end(), "MacroCommandActionNum=4"), stored.end());
    // Loaded from its profile file, the button's copy plays all four.
    auto profile = run({"profile", "show"});
    EXPECT_NE(profile.out.find("steps=4 loop=2/1 commands=4"), std::string::npos) << profile.out;
    MouseFromTrace full;
    full.Apply(onMouse({"apply", "--full"}).err);
    EXPECT_NE(full.Played().find("plays 300004b00004300005b00005"), std::string::npos)
        << full.Played();

    // An imported macro file with such a count: said, and imported with the count of its steps.
    writeLibrary(temp / "ab.mkf",
                 {{"Pair", {press(0x41), release(0x41), press(0x42), release(0x42)}, 2, 1, 2}}, 0);
    auto imported = run({"--json", "macro", "import", (temp / "ab.mkf").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(count(imported.err, "disagrees with its steps"), 1U) << imported.err;
    EXPECT_EQ(imported.json()["imported"]["macro"]["commandNum"], 4);
}

TEST_F(Plays, MacroShowMarksWhatTheMouseLeavesOutAndWarnsOfHeldKeys) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    writeLibrary(library(), {{"Odd",
                              {delay(500), press(0x41), delay(100), delay(200), press(0x7C),
                               release(0x7C), release(0x41), release(0x42), press(0x43)}}});
    auto shown = run({"macro", "show", "1"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("commands=4"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("1. 500ms  (delay; not played: the mouse waits only after"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("5. F13  (pressed; not played: the mouse has no code for this key)"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(count(shown.err, "varloctl: warning: "), 2U) << shown.err;
    EXPECT_NE(shown.err.find("C is pressed at step 9 and never released"), std::string::npos)
        << shown.err;
    EXPECT_NE(shown.err.find("B is released at step 8 without a press"), std::string::npos)
        << shown.err;
    auto json = run({"--json", "macro", "show", "1"}).json();
    EXPECT_EQ(json["macro"]["steps"][4]["played"], false);
    EXPECT_EQ(json["warnings"].size(), 2U);
}

TEST_F(Plays, AButtonKeepsItsMacroInAnotherLibraryAndNothingTurnsDisabledUnsaid) {
    const auto other = temp / "other";
    ASSERT_EQ(run({"init"}).exitCode, 0);
    writeLibrary(library(), {{"Copy", {press(0xA2), press(0x43), release(0x43), release(0xA2)}},
                             {"Paste", {press(0xA2), press(0x56), release(0x56), release(0xA2)}}});
    ASSERT_EQ(run({"--simulate", "set", "button.2=macro:1", "button.3=macro:2"}).exitCode, 0);
    ASSERT_EQ(run({"profile", "export", "0", (temp / "work.psf").string()}).exitCode, 0);
    ASSERT_EQ(run({"macro", "export-library", (temp / "work.mbf").string()}).exitCode, 0);

    // The other folder's library has another "Copy" at id 1 and nothing at id 2.
    writeLibrary(temp / "mine.mbf", {{"Copy", {press(0x5A), release(0x5A)}}});
    auto mine = runVarloctl(
        {"--data-dir", other.string(), "macro", "import-library", (temp / "mine.mbf").string()});
    ASSERT_EQ(mine.exitCode, 0) << mine.err;
    auto imported = runVarloctl(
        {"--data-dir", other.string(), "profile", "import", "0", (temp / "work.psf").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(count(imported.err, "was added to the library"), 2U) << imported.err;
    EXPECT_NE(imported.err.find("in the folder \"work.psf\""), std::string::npos) << imported.err;
    auto listed = runVarloctl({"--data-dir", other.string(), "macro", "list"}).out;
    EXPECT_NE(listed.find("[+] work.psf"), std::string::npos) << listed;
    EXPECT_NE(listed.find("    Copy  @1:1/0/0  id=2"), std::string::npos) << listed;
    EXPECT_NE(listed.find("    Paste  @1:1/1/0  id=3"), std::string::npos) << listed;
    auto shown = runVarloctl({"--data-dir", other.string(), "--json", "profile", "show"}).json();
    EXPECT_EQ(shown["buttons"][2]["macroIndex"], 2);
    EXPECT_EQ(shown["buttons"][3]["macroIndex"], 3);
    EXPECT_EQ(shown["buttons"][3]["label"], "Macro: Paste");
    // A second start says nothing more: the files agree now.
    EXPECT_EQ(runVarloctl({"--data-dir", other.string(), "profile", "show"}).err, "");

    // The library imported too, under other ids: the buttons point at its macros, nothing is
    // added twice.
    const auto third = temp / "third";
    writeLibrary(temp / "zoom.mbf", {{"Zoom", {press(0xA2), press(0xBB), release(0xBB)}}});
    for (const char* library : {"zoom.mbf", "work.mbf"}) {
        ASSERT_EQ(runVarloctl({"--data-dir", third.string(), "macro", "import-library",
                               (temp / library).string()})
                      .exitCode,
                  0);
    }
    auto both = runVarloctl(
        {"--data-dir", third.string(), "profile", "import", "0", (temp / "work.psf").string()});
    EXPECT_EQ(count(both.err, "was added to the library"), 0U) << both.err;
    EXPECT_EQ(count(both.err, "as before, now as macro"), 2U) << both.err;
    auto pointed = runVarloctl({"--data-dir", third.string(), "--json", "profile", "show"}).json();
    EXPECT_EQ(pointed["buttons"][2]["macroIndex"], 2);
    EXPECT_EQ(pointed["buttons"][3]["macroIndex"], 3);

    // A macro button whose macro is gone and whose file keeps no steps: said, then "Disabled".
    auto lines = readLines(temp / "work.psf");
    for (std::string& line : lines) {
        if (line.starts_with("\t\tMacroActionNum=")) {
            line = "\t\tMacroActionNum=0";
        }
    }
    writeLines(temp / "empty.psf", lines);
    auto emptied = runVarloctl({"--data-dir", (temp / "fourth").string(), "profile", "import", "0",
                                (temp / "empty.psf").string()});
    ASSERT_EQ(emptied.exitCode, 0) << emptied.err;
    EXPECT_EQ(count(emptied.err, "it is now \"Disabled\""), 2U) << emptied.err;
}

TEST_F(Plays, TheMouseTakesSixDpiLevels) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    for (const char* refused : {"dpi.mask=FF", "dpi.mask=40", "dpi.mask=81", "dpi.level.6=3",
                                "dpi.level.7=3", "dpi.current=6"}) {
        auto result = run({"--simulate", "set", "dpi.mask=3F", refused});
        EXPECT_EQ(result.exitCode, 1) << refused;
        EXPECT_FALSE(result.err.empty()) << refused;
    }
    ASSERT_EQ(run({"--simulate", "set", "dpi.mask=3F", "dpi.current=5"}).exitCode, 0);
    // A file's levels 7 and 8 keep their text; the report names only levels it sends.
    const auto file = data / "config" / "default0.psf";
    auto lines = readLines(file);
    for (std::string& line : lines) {
        if (line.starts_with("DPIOffOnFlagValue=")) {
            line = "DPIOffOnFlagValue=FF";
        } else if (line.starts_with("\tCurrentDPILevelValue=")) {
            line = "\tCurrentDPILevelValue=07";
        }
    }
    writeLines(file, lines);
    auto applied = onMouse({"apply", "--full"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_NE(applied.err.find("DPIOffOnFlagValue=FF is not 01 to 3F"), std::string::npos)
        << applied.err;
    MouseFromTrace mouse;
    mouse.Apply(applied.err);
    // Six levels, the sixth active; bytes 14..17 of the payload stay 0.
    const std::string played = mouse.Played();
    EXPECT_NE(played.find("group 5: 12663f"), std::string::npos) << played;
    EXPECT_EQ(readLines(file), lines);
}
