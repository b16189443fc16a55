// What a damaged or hostile file costs, through varloctl: only itself. Editors' variants of
// config.ini read as the same content, a truly damaged one is rebuilt alone, something that is
// no file is refused once with nothing else touched, an oversize file is never read, the user's
// own files that look like temporaries stay, and no text with a control character gets into a
// file (or takes the rest of a file with it when an earlier version let one in).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "VarloctlRunner.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::test::RunOptions;
using varlo::test::RunResult;
using varlo::test::runVarloctl;
using varlo::test::TempFolder;

namespace {

// Seventeen lines: the section header, then sixteen settings, with CurrentProfile=2 and
// ProfileShowCount=4 as the values checked after each variant is read.
const std::vector<std::string> kConfig = {
    "[Setting]",
    "Sensor=0x3335",
    "PreST=0xCCCA",
    "Mac_ID=0xFFFFFFFF",
    "DataChange=0x1234",
    "CurrentProfile=2",
    "ProfileShowCount=4",
    "ProfileShowList0=0",
    "ProfileShowList1=1",
    "ProfileShowList2=2",
    "ProfileShowList3=3",
    "ProfileShowList4=4",
    "ProfileSlot0URL=config\\default0.psf",
    "ProfileSlot1URL=config\\default1.psf",
    "ProfileSlot2URL=config\\default2.psf",
    "ProfileSlot3URL=config\\default3.psf",
    "ProfileSlot4URL=config\\default4.psf",
};

// Every line, the last included, is followed by end, so the text always ends with a line end.
std::string joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    return text;
}

// The little-endian bytes, written without a mark, are swapped pair by pair into big-endian and
// then prefixed with the big-endian mark FE FF. The loop bound leaves a trailing odd byte alone.
std::string utf16be(const std::string& utf8) {
    std::string little = varlo::test::utf16File(utf8, false);
    for (size_t i = 0; i + 1 < little.size(); i += 2) {
        std::swap(little[i], little[i + 1]);
    }
    return "\xFE\xFF" + little;
}

size_t count(const std::string& text, const std::string& what) {
    size_t found = 0;
    // The search resumes one past each match, so overlapping occurrences are counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++found;
    }
    return found;
}

class VarloctlHostileFiles : public testing::Test {
protected:
    // Every test starts from an initialized data folder holding config.ini, the five profiles and
    // the language files.
    VarloctlHostileFiles() { EXPECT_EQ(run({"init"}).exitCode, 0); }
    RunResult run(std::vector<std::string> args, RunOptions options = {}) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        return runVarloctl(args, options);
    }
    std::filesystem::path config(const std::string& name) const { return data / "config" / name; }
    // Every file of the config folder and its bytes (a link's or a FIFO's: its kind).
    std::map<std::string, std::string> folderNow() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(data / "config")) {
            const std::string name = entry.path().filename().string();
            std::error_code error;
            files[name] = entry.is_regular_file(error) && !entry.is_symlink(error)
                              ? varlo::test::readBytes(entry.path())
                              : "(no regular file)";
        }
        return files;
    }
    // Profile 3 named "Mine" in its file.
    void nameProfileThree() {
        ASSERT_EQ(run({"profile", "export", "3", (folder / "p.psf").string()}).exitCode, 0);
        std::vector<std::string> lines = varlo::test::readLines(folder / "p.psf");
        lines[1] = "ProfileName=Mine";
        varlo::test::writeLines(folder / "p.psf", lines);
        ASSERT_EQ(run({"profile", "import", "3", (folder / "p.psf").string()}).exitCode, 0);
    }
    std::string profileName(int index) {
        const auto json = run({"--json", "profile", "list"}).json();
        return json["profiles"][static_cast<size_t>(index)]["name"];
    }

    TempFolder folder;
    std::filesystem::path data = folder / "data";
};

} // namespace

TEST_F(VarloctlHostileFiles, AnEditorsVariantsOfConfigIniReadAsTheSameSettings) {
    const std::string text = joined(kConfig, "\n");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a blank line at the end", varlo::test::utf16File(text + "\n")},
        {"blank lines and spaces at the end", varlo::test::utf16File(text + "\n  \n\t\n")},
        {"CR LF line ends", varlo::test::utf16File(joined(kConfig, "\r\n"))},
        {"no byte-order mark", varlo::test::utf16File(text, false)},
        {"UTF-8", text},
        {"UTF-8 with its mark, CR LF", "\xEF\xBB\xBF" + joined(kConfig, "\r\n")},
        {"UTF-16BE", utf16be(text)},
    };
    // The snapshot is taken once, before any variant is written, and config.ini is left out
    // because each case overwrites it.
    const auto profilesBefore = [&] {
        auto files = folderNow();
        files.erase("config.ini");
        return files;
    }();
    for (const auto& c : cases) {
        varlo::test::writeBytes(config("config.ini"), c.bytes);
        const RunResult result = run({"--json", "profile", "list"});
        ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.err, "") << c.name;
        const auto json = result.json();
        EXPECT_EQ(json["active"], 2) << c.name;
        EXPECT_EQ(json["showCount"], 4) << c.name;
        // Read as it is: nothing kept aside, nothing rewritten.
        EXPECT_EQ(varlo::test::readBytes(config("config.ini")), c.bytes) << c.name;
        auto files = folderNow();
        files.erase("config.ini");
        EXPECT_EQ(files, profilesBefore) << c.name;
    }
}

TEST_F(VarloctlHostileFiles, ADamagedConfigIniIsRebuiltAloneAndTheProfilesStay) {
    nameProfileThree();
    // Three kinds of damage: text that is not a config, an empty CurrentProfile value, and a blank
    // line between settings. Each must be moved to config.ini.bad while the profiles stay as they
    // were.
    for (const std::string& damage :
         {std::string("garbage"), joined({"[Setting]", "CurrentProfile="}, "\n"),
          joined({"[Setting]", "Sensor=0x3335", "", "PreST=0xCCCA"}, "\n")}) {
        varlo::test::writeBytes(config("config.ini"), varlo::test::utf16File(damage));
        const RunResult result = run({"profile", "list"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("kept as " + config("config.ini.bad").string()),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(profileName(3), "Mine");
        // Only config.ini is set aside; no profile file gets a .bad copy.
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(
                std::filesystem::exists(config("default" + std::to_string(i) + ".psf.bad")));
        }
        // Removed so that each damage's .bad file is its own.
        std::filesystem::remove(config("config.ini.bad"));
    }
}

TEST_F(VarloctlHostileFiles, ConfigIniThatIsNoFileIsRefusedOnceAndNothingElseIsTouched) {
    const struct {
        const char* name;
        const char* said;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"a FIFO", "is a FIFO",
         [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", "is a folder",
         [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
        {"a link to /dev/zero", "is a device",
         [](const std::filesystem::path& path) {
             std::filesystem::create_symlink("/dev/zero", path);
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(config("config.ini"));
        c.make(config("config.ini"));
        const auto before = folderNow();
        // Run twice to show that the first refusal leaves nothing behind, such as a rebuilt
        // config, that would change the second. Each run prints exactly one error line naming the
        // kind.
        for (int runs = 0; runs < 2; ++runs) {
            const RunResult result = run({"--simulate", "set", "power=3"});
            EXPECT_EQ(result.exitCode, 1) << c.name;
            EXPECT_EQ(count(result.err, c.said), 1U) << c.name << ": " << result.err;
            EXPECT_EQ(count(result.err, "varloctl:"), 1U) << c.name << ": " << result.err;
            EXPECT_EQ(result.err.find("replaced by the defaults"), std::string::npos) << c.name;
            EXPECT_EQ(folderNow(), before) << c.name;
        }
        // The non-file is removed and init is run again, so the next case starts from a normal
        // data folder.
        std::filesystem::remove(config("config.ini"));
        ASSERT_EQ(run({"init"}).exitCode, 0);
    }
}

TEST_F(VarloctlHostileFiles, AnOversizeProfileIsNeverReadAndItsSizeIsSaid) {
    nameProfileThree();
    // 8 GiB, sparse: were it read or hashed, this would take many seconds.
    ASSERT_EQ(::truncate(config("default0.psf").c_str(), off_t{8} << 30), 0);
    const RunResult result = run({"profile", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("default0.psf is 8 GiB, more than a profile file can be (8 MiB)"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("kept as " + config("default0.psf.bad").string()), std::string::npos)
        << result.err;
    // The oversize file is moved aside whole, not cut short, and the other profiles still load.
    EXPECT_EQ(std::filesystem::file_size(config("default0.psf.bad")), uint64_t{8} << 30);
    EXPECT_EQ(profileName(3), "Mine"); // it cost only itself
}

TEST_F(VarloctlHostileFiles, OnlyTemporariesOfTheProgramsOwnFilesAreRemoved) {
    // Each of these differs from the program's own temporaries either in the file name before
    // ".tmp-" or in what follows it. They must all survive init.
    const char* users[] = {"config/notes.txt.tmp-draft1", "config/x.psf.tmp-backup",
                           "config/mine.tmp-Aug24x", "thesis.tmp-999999999-abcdefgh",
                           "config/draft.psf.tmp-999999999-abcdefgh"};
    // Leftovers named after the program's own files (in config/, plus varlo.conf at the data root)
    // that a killed save would leave. Init removes them.
    const char* ours[] = {"config/default0.psf.tmp-999999999-abcdefgh",
                          "config/config.ini.tmp-Xy12Ab",
                          "config/MacroLibraryFile.mlf.theirs.tmp-999999999-abcdefgh",
                          "varlo.conf.tmp-999999999-abcdefgh"};
    for (const char* name : users) {
        varlo::test::writeBytes(data / name, "the user's");
    }
    for (const char* name : ours) {
        varlo::test::writeBytes(data / name, "a killed save's");
    }
    ASSERT_EQ(run({"init"}).exitCode, 0);
    for (const char* name : users) {
        EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
    }
    for (const char* name : ours) {
        EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
    }
}

TEST_F(VarloctlHostileFiles, WithoutAnAbsoluteHomeTheDataFolderIsRefusedNamingWhatToSet) {
    const std::filesystem::path here = folder / "here";
    std::filesystem::create_directories(here);
    // HOME is either unset or relative, while XDG_CONFIG_HOME and VARLO_DATA_DIR are unset and the
    // working directory is "here". No data folder can be placed anywhere absolute.
    for (const std::vector<std::string>& home :
         {std::vector<std::string>{"-u", "HOME"}, std::vector<std::string>{"HOME=relative"}}) {
        std::vector<std::string> env = {"-C", here.string(),   "-u", "XDG_CONFIG_HOME",
                                        "-u", "VARLO_DATA_DIR"};
        env.insert(env.end(), home.begin(), home.end());
        const RunResult result = runVarloctl({"profile", "list"}, {.env = env});
        EXPECT_EQ(result.exitCode, 1) << result.out;
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "VARLO_DATA_DIR"}) {
            EXPECT_NE(result.err.find(variable), std::string::npos) << result.err;
        }
        // Nothing may be created under the working directory, which is where a relative HOME would
        // resolve.
        EXPECT_TRUE(std::filesystem::is_empty(here)) << "a data folder made under " << here;
    }
}

TEST_F(VarloctlHostileFiles, NoCommandLetsAControlCharacterIntoAFile) {
    const std::string before = varlo::test::readBytes(config("default0.psf"));
    const struct {
        std::vector<std::string> command;
        const char* said;
    } cases[] = {
        {{"--simulate", "set", "button.2=10,04,00:Mid\nX"}, "button.2: the label may not hold"},
        {{"--simulate", "set", "button.2=10,04,00:Mid\tX"}, "button.2: the label may not hold"},
        {{"--simulate", "set", std::string("button.2=10,04,00:Mid\x7FX")},
         "button.2: the label may not hold"},
        {{"profile", "programs", "0", "set", "0", "game\r.exe"}, "the program may not hold"},
    };
    for (const auto& c : cases) {
        const RunResult result = run(c.command);
        EXPECT_EQ(result.exitCode, 1) << c.command[2];
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        // After every refusal the profile file holds exactly its earlier bytes.
        EXPECT_EQ(varlo::test::readBytes(config("default0.psf")), before);
    }
}

// A file an earlier version wrote with a line break in a label, or a tab in a macro's name: the
// rest of it is read as ever, the text with a space for each, and the user is told.
TEST_F(VarloctlHostileFiles, AFileHoldingAControlCharacterKeepsTheRestOfItsProfile) {
    // Non-default values are set first, so the checks below can tell that the settings after the
    // broken label were still read.
    ASSERT_EQ(run({"--simulate", "set", "rate=1000", "dpi.color.0=123456", "button.2=10,04,00:Mid"})
                  .exitCode,
              0);
    std::vector<std::string> lines = varlo::test::readLines(config("default0.psf"));
    const auto label = std::find(lines.begin(), lines.end(), "Key2Name=Mid");
    ASSERT_NE(label, lines.end());
    // An "X" line inserted right after the label is what a line break inside the label would leave
    // in the file.
    lines.insert(label + 1, "X");
    varlo::test::writeLines(config("default0.psf"), lines);
    // The same profile, with a tab inside the label instead of a line break.
    varlo::test::writeLines(folder / "tabbed.psf", [&] {
        auto tabbed = lines;
        tabbed.erase(std::find(tabbed.begin(), tabbed.end(), "X"));
        *std::find(tabbed.begin(), tabbed.end(), "Key2Name=Mid") = "Key2Name=Mid\tX";
        return tabbed;
    }());

    RunResult result = run({"--json", "profile", "show", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Key2Name holds a line break or another control character"),
              std::string::npos)
        << result.err;
    auto profile = result.json();
    // The control character is read as a space, a warning names the key, and the file is not moved
    // aside.
    EXPECT_EQ(profile["buttons"][2]["label"], "Mid X");
    EXPECT_EQ(profile["dpi"]["colors"][0], "123456");
    EXPECT_FALSE(std::filesystem::exists(config("default0.psf.bad")));

    // Importing the tabbed file gives the same label and keeps the later DPI color.
    ASSERT_EQ(run({"profile", "import", "1", (folder / "tabbed.psf").string()}).exitCode, 0);
    profile = run({"--json", "profile", "show", "1"}).json();
    EXPECT_EQ(profile["buttons"][2]["label"], "Mid X");
    EXPECT_EQ(profile["dpi"]["colors"][0], "123456");
}

TEST_F(VarloctlHostileFiles, ALibraryNameBrokenOverLinesKeepsTheMacrosAfterIt) {
    // The library-level MacroKeyIndex=3 follows the two macro ids, 1 and 2, used below.
    std::vector<std::string> lines = {
        "[MacroLibrary]", "MacroKeyIndex=3",
        "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;"};
    for (int i = 0; i < 2; ++i) {
        const std::string s = std::to_string(i);
        for (const std::string& line :
             {"++++++++MacroItemName=M" + s,
              "MacroItemLocation:stage=0;stage0Index=" + s + ";stage1Index=0;stage2Index=0;",
              std::string("MacroItemIsFolder=0"), std::string("MacroItemFolderIsOpen=0"),
              "MacroKeyIndex=" + std::to_string(i + 1), std::string("MacroKeyLoopType=2"),
              std::string("MacroKeyLoopNum=1"), std::string("MacroActionNum=0"),
              std::string("MacroCommandActionNum=0"), "AllAction=" + std::string(2688, '0')}) {
            lines.push_back(line);
            // A stray line after M0's name stands for a name broken over two lines. M1, which
            // comes after it, must still be read.
            if (line == "++++++++MacroItemName=M0") {
                lines.push_back("second line");
            }
        }
    }
    varlo::test::writeLines(config("MacroLibraryFile.mlf"), lines);
    const RunResult result = run({"macro", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The broken name is joined with a space, a warning counts the one bad name, and the library
    // is not moved aside.
    EXPECT_NE(result.out.find("M0 second line"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("M1"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("1 name holds a line break"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(config("MacroLibraryFile.mlf.bad")));
}
