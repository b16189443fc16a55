/*
 * Drives the varloctl program as a separate process against a fresh temporary data folder for each
 * test, then checks its exit code, its text and JSON output, and the bytes of the files it leaves.
 * The fixture's run helper points every call at the temporary folder. runJson adds the JSON flag,
 * and writeWorkCopyLibrary writes a known macro library straight into the config folder. Several
 * tests pass only if output and files match exactly: profile and config listings, DPI tables, and
 * macro show, export, import and save. Those tests also check that refused commands leave the
 * files unchanged.
 */
#include <gtest/gtest.h>

#include "VarloctlRunner.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::test::runVarloctl;
using varlo::test::TempFolder;

namespace {
// Each test gets its own TempFolder, so a test's profiles, config.ini and macro library start from
// nothing and never leak into another test.
class Varloctl : public testing::Test {
protected:
    varlo::test::RunResult run(std::vector<std::string> args) {
        // The data folder is put first, before any flags the caller passes, so even bad-usage runs
        // never fall back to a real user's data folder.
        args.insert(args.begin(), {"--data-dir", data.string()});
        return runVarloctl(args);
    }
    varlo::test::RunResult runJson(std::vector<std::string> args) {
        // The JSON flag is inserted before the command, and run then puts the data folder ahead of
        // it, giving "--data-dir <data> --json <command...>".
        args.insert(args.begin(), "--json");
        return run(args);
    }
    // Paths under data/config, where init creates config.ini, the five default profile files and
    // the macro library.
    std::filesystem::path config(const char* name) const { return data / "config" / name; }
    // A library of one folder "Work" holding one macro "Copy" (key index 1, repeat 2x1).
    void writeWorkCopyLibrary(int actionNum, const std::string& steps, int commands = 2) const {
        // The AllAction field is padded with '0' to exactly 2688 characters, so steps may hold at
        // most 2688 characters. Each step the tests pass is eight hex characters, so actionNum
        // should be steps.size()/8; for example "A2000000A2800000" with actionNum 2. The
        // library-level MacroKeyIndex=2 is the id an imported macro receives next.
        varlo::test::writeLines(
            config("MacroLibraryFile.mlf"),
            {"[MacroLibrary]", "MacroKeyIndex=2",
             "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;",
             "++++++++MacroItemName=Work",
             "MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;",
             "MacroItemIsFolder=1", "MacroItemFolderIsOpen=0", "\t++++++++MacroItemName=Copy",
             "\tMacroItemLocation:stage=1;stage0Index=0;stage1Index=0;stage2Index=0;",
             "\tMacroItemIsFolder=0", "\tMacroItemFolderIsOpen=0", "\tMacroKeyIndex=1",
             "\tMacroKeyLoopType=2", "\tMacroKeyLoopNum=1",
             "\tMacroActionNum=" + std::to_string(actionNum),
             "\tMacroCommandActionNum=" + std::to_string(commands),
             "\tAllAction=" + steps + std::string(2688 - steps.size(), '0')});
    }

    TempFolder folder;
    // The data subfolder is not created here. Tests that skip init rely on varloctl working on a
    // data folder it has to create itself.
    std::filesystem::path data = folder / "data";
};
} // namespace

TEST_F(Varloctl, InitCreatesTheDataFolderAndSummarisesIt) {
    auto result = run({"init"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Lan_EN.txt"), std::string::npos);
    // The sensor id from the default config.ini must appear in the summary, and the JSON form
    // reports the same value.
    EXPECT_NE(result.out.find("0x3335"), std::string::npos);
    EXPECT_NE(result.out.find("Profile 1"), std::string::npos);
    for (const char* name :
         {"config.ini", "default0.psf", "default1.psf", "default2.psf", "default3.psf",
          "default4.psf", "Lan_EN.txt", "Lan_VN.txt", "LanSetting.ini"}) {
        EXPECT_TRUE(std::filesystem::exists(config(name))) << name;
    }
    auto json = runJson({"init"}).json();
    EXPECT_EQ(json["sensorId"], "0x3335");
    // One profile per default file, default0.psf to default4.psf.
    EXPECT_EQ(json["profiles"].size(), 5U);
}

TEST_F(Varloctl, ConfigListsTheSixteenSettingsInFileOrder) {
    auto text = run({"config"});
    ASSERT_EQ(text.exitCode, 0);
    // The 27 characters are "Sensor=0x3335\n" (14) plus "PreST=0xCCCA\n" (13). This checks that
    // the first two settings come first and in file order.
    EXPECT_EQ(text.out.substr(0, 27), "Sensor=0x3335\nPreST=0xCCCA\n");
    // One newline per setting, so exactly 16 settings are printed, matching the JSON count below.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 16);
    auto json = runJson({"config"}).json();
    ASSERT_EQ(json["settings"].size(), 16U);
    // The last setting is the fifth profile slot's path, kept with its backslash as written in
    // config.ini.
    EXPECT_EQ(json["settings"][15]["key"], "ProfileSlot4URL");
    EXPECT_EQ(json["settings"][15]["value"], "config\\default4.psf");
}

TEST_F(Varloctl, ProfileListShowsActiveAndShownProfiles) {
    auto text = run({"profile", "list"});
    ASSERT_EQ(text.exitCode, 0);
    // The active profile is marked with "*". With showCount 3 and showList [0,1,2,3,4], the first
    // three entries (0, 1, 2) are shown and profile 3 is hidden.
    EXPECT_NE(text.out.find("* 0  shown "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  3  hidden"), std::string::npos) << text.out;
    auto json = runJson({"profile", "list"}).json();
    // Comparing the dump pins the exact key order and values of the listing, not just its
    // contents.
    EXPECT_EQ(json.dump(), R"({"active":0,"showCount":3,"showList":[0,1,2,3,4],"profiles":[)"
                           R"({"index":0,"name":"Profile 1"},{"index":1,"name":"Profile 2"},)"
                           R"({"index":2,"name":"Profile 3"},{"index":3,"name":"Profile 4"},)"
                           R"({"index":4,"name":"Profile 5"}]})");
}

TEST_F(Varloctl, ProfileShowHasEveryFieldInOrder) {
    auto json = runJson({"profile", "show", "2"}).json();
    std::vector<std::string> keys;
    // The keys are collected in iteration order, so the comparison below checks the order of the
    // fields as well as their presence.
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"index", "settings", "buttons", "pollingRateName",
                                              "pollingRate", "lighting1", "lighting2", "dpi",
                                              "angleSnap", "liftDetection"}));
    EXPECT_EQ(json["index"], 2);
    // The first setting holds the profile name, so profile index 2 is named "Profile 3".
    EXPECT_EQ(json["settings"].size(), 20U);
    EXPECT_EQ(json["settings"][0]["value"], "Profile 3");
    EXPECT_EQ(json["buttons"].size(), 8U);
    EXPECT_EQ(json["buttons"][7]["code"].dump(), "[64,1,0]");
    EXPECT_EQ(json["buttons"][0]["macro"].dump(),
              R"({"name":"","index":0,"loopType":2,"loopNum":1,"actionNum":0,"commandNum":0})");
    EXPECT_EQ(json["lighting1"]["fixedColor"][6][7], "FA46FF");
    EXPECT_EQ(json["lighting1"]["colorSelected"].size(), 10U);
    EXPECT_EQ(
        json["lighting2"].dump(),
        R"({"onOff":0,"name":"Wave","mode":[1,0,0],"speed":0,"brightness":0,"fixedColor":"000000"})");
    EXPECT_EQ(json["dpi"]["levels"].dump(), "[7,11,15,24,49,159,59,59]");
    EXPECT_EQ(json["dpi"]["colors"][0], "FF0000");

    // With no index, show uses the active profile, which is 0 ("Profile 1") on a fresh folder.
    auto text = run({"profile", "show"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("ProfileName=Profile 1"), std::string::npos);
    // The text form prints DPI levels as four-digit upper-case hex: 7 gives 0007 and 11 gives
    // 000B.
    EXPECT_NE(text.out.find("dpi.levels=0007 000B"), std::string::npos);
}

TEST_F(Varloctl, ActiveProfileIsSetAndSaved) {
    ASSERT_EQ(run({"profile", "active", "3"}).exitCode, 0);
    EXPECT_EQ(run({"profile", "active"}).out, "3\n");
    // The choice is written to the sixth line of config.ini, so it survives into the next run.
    EXPECT_EQ(varlo::test::readLines(config("config.ini"))[5], "CurrentProfile=3");
    // Only 0 to 4 are valid, since there are five slots. A refused value exits 1, names the range
    // and leaves the active profile at 3.
    auto bad = run({"profile", "active", "5"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("0 to 4"), std::string::npos);
    EXPECT_EQ(run({"profile", "active"}).out, "3\n");
}

TEST_F(Varloctl, ExportThenImportCopiesAProfileAndAFailedImportChangesNothing) {
    const auto file = folder / "shared.psf";
    // Profile 1 ("Profile 2") is exported and imported over slot 4, so slot 4 must now carry its
    // name.
    ASSERT_EQ(run({"profile", "export", "1", file.string()}).exitCode, 0);
    ASSERT_EQ(run({"profile", "import", "4", file.string()}).exitCode, 0);
    auto json = runJson({"profile", "show", "4"}).json();
    EXPECT_EQ(json["settings"][0]["value"], "Profile 2");

    // A profile file with only a header and a name is incomplete. Its import must fail and leave
    // default4.psf byte for byte as it was.
    varlo::test::writeLines(folder / "broken.psf", {"[Setting]", "ProfileName=half"});
    const std::string before = varlo::test::readBytes(config("default4.psf"));
    auto failed = run({"profile", "import", "4", (folder / "broken.psf").string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("unchanged"), std::string::npos);
    EXPECT_EQ(varlo::test::readBytes(config("default4.psf")), before);
}

TEST_F(Varloctl, MacroListAndSave) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    writeWorkCopyLibrary(2, "A2000000A2800000");
    // Kept to prove below that a save writes back exactly the bytes that were read.
    const std::string original = varlo::test::readBytes(config("MacroLibraryFile.mlf"));
    auto json = runJson({"macro", "list"}).json();
    EXPECT_EQ(
        json.dump(),
        R"({"nextMacroKeyIndex":2,"items":[)"
        R"({"stage":0,"stage0Index":0,"stage1Index":0,"stage2Index":0,"name":"Work","isFolder":1,"isOpen":0},)"
        R"({"stage":1,"stage0Index":0,"stage1Index":0,"stage2Index":0,"name":"Copy","isFolder":0,"isOpen":0,)"
        R"("macro":{"index":1,"loopType":2,"loopNum":1,"actionNum":2,"commandNum":2,"steps":["A2000000","A2800000"]}}]})");
    auto text = run({"macro", "list"});
    // The text row shows the name, then "@stage:stage0Index/stage1Index/stage2Index", then the
    // macro id.
    EXPECT_NE(text.out.find("  Copy  @1:0/0/0  id=1"), std::string::npos) << text.out;
    // With the file removed, list reports an empty library rather than failing.
    std::filesystem::remove(config("MacroLibraryFile.mlf"));
    // With the file gone the library is empty, and saving writes the empty library.
    EXPECT_EQ(run({"macro", "list"}).out, "The macro library is empty.\n");
    // The original bytes are restored before the save, so the comparison checks that load and save
    // round-trip byte for byte.
    varlo::test::writeBytes(config("MacroLibraryFile.mlf"), original);
    ASSERT_EQ(run({"macro", "save"}).exitCode, 0);
    EXPECT_EQ(varlo::test::readBytes(config("MacroLibraryFile.mlf")), original);
}

TEST_F(Varloctl, DpiTableOfAnySensor) {
    // A sensor id without "0x" is accepted. Entry 23 of its 42 steps is 3000 dpi with code 24.
    auto json = runJson({"dpi-table", "3212"}).json();
    EXPECT_EQ(json["sensorId"], "0x3212");
    ASSERT_EQ(json["steps"].size(), 42U);
    EXPECT_EQ(json["steps"][23].dump(), R"({"index":23,"dpi":3000,"code":24})");
    // With no argument the table of the configured sensor is printed. Its row for index 159 reads
    // 16000 dpi with code 159.
    auto text = run({"dpi-table"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("  159  16000   159\n"), std::string::npos);
    // An unknown sensor and a non-hex id both exit 1, not 2, so they count as failures rather than
    // bad usage.
    EXPECT_EQ(run({"dpi-table", "0x1234"}).exitCode, 1);
    EXPECT_EQ(run({"dpi-table", "zz"}).exitCode, 1);
}

TEST_F(Varloctl, BadUsageExitsWithTwo) {
    // Exit code 2 is kept for usage errors: no command, an unknown command, a non-numeric index,
    // and export without a target path.
    EXPECT_EQ(run({}).exitCode, 2);
    EXPECT_EQ(run({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(run({"profile", "show", "x"}).exitCode, 2);
    EXPECT_EQ(run({"profile", "export", "1"}).exitCode, 2);
    // Called without --data-dir, since help must succeed before any data folder is chosen.
    EXPECT_EQ(runVarloctl({"--help"}).exitCode, 0);
}

TEST_F(Varloctl, MacroShowExportImportAndLibraries) {
    ASSERT_EQ(run({"init"}).exitCode, 0);
    // Three steps of eight characters with commandNum 2. The middle step is shown as a delay and
    // the last as "released".
    writeWorkCopyLibrary(3, "A200000003000064A2800000");
    auto shown = run({"macro", "show", "1"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("Copy  id=1 commands=2 repeat=2x1\n"), std::string::npos) << shown.out;
    // Steps are printed as numbered rows beneath the header line.
    EXPECT_NE(shown.out.find("  2. "), std::string::npos);
    auto json = runJson({"macro", "show", "1"}).json();
    ASSERT_EQ(json["macro"]["steps"].size(), 3U);
    EXPECT_EQ(json["macro"]["steps"][1]["step"], "03000064");
    EXPECT_EQ(json["macro"]["steps"][1]["icon"], "delay");
    EXPECT_EQ(json["macro"]["steps"][2]["icon"], "released");

    // Exported, then imported at the top level: the same steps under a new id.
    const auto mkf = folder / "Copy.mkf";
    ASSERT_EQ(run({"macro", "export", "1", mkf.string()}).exitCode, 0);
    auto imported = runJson({"macro", "import", mkf.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // Imported at the top level, the macro gets the library's next id, 2, while its steps stay as
    // they were.
    EXPECT_EQ(imported.json()["imported"]["macro"]["index"], 2);
    EXPECT_EQ(imported.json()["imported"]["macro"]["steps"].dump(),
              R"(["A2000000","03000064","A2800000"])");
    // Into the folder it came from: the name is taken there.
    auto taken = run({"macro", "import", mkf.string(), "0"});
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_NE(taken.err.find("already there"), std::string::npos) << taken.err;
    // Bad files and bad targets change nothing.
    const std::string before = varlo::test::readBytes(config("MacroLibraryFile.mlf"));
    varlo::test::writeBytes(folder / "junk.mkf", "junk");
    // Each of these must exit 1 with a message: a junk file, a missing file, a folder that does
    // not exist, a junk library, and macro 99, which does not exist.
    const std::vector<std::vector<std::string>> refused = {
        {"macro", "import", (folder / "junk.mkf").string()},
        {"macro", "import", (folder / "missing.mkf").string()},
        {"macro", "import", mkf.string(), "7"},
        {"macro", "import-library", (folder / "junk.mkf").string()},
        {"macro", "show", "99"},
        {"macro", "export", "99", (folder / "x.mkf").string()},
    };
    for (const auto& args : refused) {
        auto result = run(args);
        EXPECT_EQ(result.exitCode, 1) << args[1] << " " << args[2];
        EXPECT_FALSE(result.err.empty());
    }
    // The refusals must not have touched the library, which still holds Work, Copy and the
    // imported Copy.
    EXPECT_EQ(varlo::test::readBytes(config("MacroLibraryFile.mlf")), before);

    // The whole library exported and imported into a fresh data folder is the same file.
    const auto mbf = folder / "All.mbf";
    ASSERT_EQ(run({"macro", "export-library", mbf.string()}).exitCode, 0);
    const auto other = folder / "other";
    ASSERT_EQ(runVarloctl({"--data-dir", other.string(), "init"}).exitCode, 0);
    auto all = runVarloctl({"--data-dir", other.string(), "macro", "import-library", mbf.string()});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // The three items are the folder Work, its Copy, and the Copy imported at the top level.
    // Importing them into a fresh folder reproduces the library byte for byte.
    EXPECT_EQ(all.out, "Imported 3 items.\n");
    EXPECT_EQ(varlo::test::readBytes(other / "config" / "MacroLibraryFile.mlf"), before);
}

TEST_F(Varloctl, DelaysRoundTripByteForByteThroughStartSaveExportAndImport) {
    // 70,000 ms and the longest a file holds (16,777,215) are longer than the mouse waits; 0 ms
    // is none. The files keep them all; only what the mouse waits is said beside them.
    ASSERT_EQ(run({"init"}).exitCode, 0);
    // Seven steps (56 characters) with four commands. The rows checked below give their delays as
    // 70000 ms, 0 ms and 16777215 ms.
    writeWorkCopyLibrary(7, "A200000003011170A280000003000000A200000003FFFFFFA2800000", 4);
    const std::string original = varlo::test::readBytes(config("MacroLibraryFile.mlf"));
    // A save must keep even delays longer than the mouse can wait, unchanged.
    ASSERT_EQ(run({"macro", "save"}).exitCode, 0);
    EXPECT_EQ(varlo::test::readBytes(config("MacroLibraryFile.mlf")), original);

    auto shown = run({"macro", "show", "1"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // Delays beyond the mouse's limit are shown with their stored value and, beside it, the 4095
    // the mouse actually waits. A zero delay has no such note.
    for (const char* row :
         {"  2. 70000 ms (the mouse waits 4095)  (delay)\n", "  4. 0ms  (delay)\n",
          "  6. 16777215 ms (the mouse waits 4095)  (delay)\n"}) {
        EXPECT_NE(shown.out.find(row), std::string::npos) << row << shown.out;
    }
    EXPECT_EQ(runJson({"macro", "show", "1"}).json()["macro"]["steps"][1]["text"],
              "70000 ms (the mouse waits 4095)");

    // Exported: the library as it is, naming the macro; imported into a fresh data folder: the
    // same steps, and its export is the same file again.
    const auto mkf = folder / "Copy.mkf";
    ASSERT_EQ(run({"macro", "export", "1", mkf.string()}).exitCode, 0);
    // The expected export is the library itself, with the library's selection (stage -1) replaced
    // by the exported macro's location (stage 1).
    std::string named = original;
    const std::string none = "stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;";
    const std::string copy = "stage=1;stage0Index=0;stage1Index=0;stage2Index=0;";
    // Appends a zero byte after each character. This matches the files' UTF-16 little-endian bytes
    // only for ASCII text, which is all it is used on.
    auto utf16 = [](const std::string& text) {
        std::string bytes;
        for (char c : text) {
            bytes += {c, '\0'};
        }
        return bytes;
    };
    named.replace(named.find(utf16(none)), utf16(none).size(), utf16(copy));
    EXPECT_EQ(varlo::test::readBytes(mkf), named);
    const auto mbf = folder / "All.mbf";
    ASSERT_EQ(run({"macro", "export-library", mbf.string()}).exitCode, 0);
    // Exporting the whole library writes exactly the bytes of the library file.
    EXPECT_EQ(varlo::test::readBytes(mbf), original);

    const auto other = folder / "other";
    auto inOther = [&other](std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", other.string()});
        return runVarloctl(args);
    };
    ASSERT_EQ(inOther({"init"}).exitCode, 0);
    ASSERT_EQ(inOther({"macro", "import-library", mbf.string()}).exitCode, 0);
    EXPECT_EQ(varlo::test::readBytes(other / "config" / "MacroLibraryFile.mlf"), original);
    // With the library removed, the .mkf is imported into an empty library, so the exported macro
    // is found there as macro 1.
    std::filesystem::remove(other / "config" / "MacroLibraryFile.mlf");
    ASSERT_EQ(inOther({"macro", "import", mkf.string()}).exitCode, 0);
    const auto again = folder / "Again.mkf";
    ASSERT_EQ(inOther({"macro", "export", "1", again.string()}).exitCode, 0);
    // The UTF-16 bytes of "AllAction=" (10 characters) plus its 2688-character field, so 2 × 2698
    // bytes. An empty string means the field was not found.
    auto steps = [&utf16](const std::string& bytes) {
        const size_t at = bytes.find(utf16("AllAction="));
        return at == std::string::npos ? std::string() : bytes.substr(at, 2 * (10 + 2688));
    };
    // This guards against two files that both lack the field comparing equal as empty strings.
    EXPECT_FALSE(steps(original).empty());
    EXPECT_EQ(steps(varlo::test::readBytes(again)), steps(original));
    // The first line is skipped, so only the step rows of the two shows are compared.
    EXPECT_EQ(inOther({"macro", "show", "1"}).out.substr(shown.out.find('\n')),
              shown.out.substr(shown.out.find('\n')));
}
