// Names and texts have a limit: an over-long one in a file is cut with one notice (the file is
// still read), on the command line it is refused with the field named.
#include <gtest/gtest.h>

#include "VarloctlRunner.h"
#include "settings/TextLimits.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using varlo::kMaxNameLength;
using varlo::test::readLines;
using varlo::test::runVarloctl;
using varlo::test::TempFolder;
using varlo::test::writeLines;

namespace {
// Fixture: each test gets its own temporary folder, and every varloctl process it starts works on
// the `data` folder inside it.
class VarloctlLongNames : public testing::Test {
protected:
    varlo::test::RunResult run(std::vector<std::string> args) {
        // The data folder option is put before the caller's arguments, so every subcommand runs
        // against this test's folder.
        args.insert(args.begin(), {"--data-dir", data.string()});
        return runVarloctl(args);
    }
    std::filesystem::path config(const char* name) const { return data / "config" / name; }
    // A copy of `from` with the line starting with `key` given a value of `length` letters.
    static void withLongValue(const std::filesystem::path& from, const std::filesystem::path& to,
                              const std::vector<std::string>& keys, size_t length) {
        std::vector<std::string> lines = readLines(from);
        for (const std::string& key : keys) {
            for (std::string& line : lines) {
                // rfind with position 0 is a prefix test, so every line that starts with the key
                // is rewritten, not only the first one. For example, key "ProfileName=" with
                // length 3 gives "ProfileName=xxx".
                if (line.rfind(key, 0) == 0) {
                    line = key + std::string(length, 'x');
                }
            }
        }
        // Only one empty entry is dropped, and only when it is the last line; empty lines in the
        // middle are written back as they were.
        if (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        writeLines(to, lines);
    }
    // Length in bytes of the longest line as readLines returns it; an empty file gives 0.
    static size_t longestLine(const std::filesystem::path& path) {
        size_t longest = 0;
        for (const std::string& line : readLines(path)) {
            longest = std::max(longest, line.size());
        }
        return longest;
    }

    TempFolder folder;
    std::filesystem::path data = folder / "data";
};
} // namespace

TEST_F(VarloctlLongNames, LongNamesFromFilesAreCutAndFromCommandsRefused) {
    // 5000 past the name limit, so a cut to the limit is clearly visible in the file lengths
    // checked below.
    const size_t tooLong = kMaxNameLength + 5000;
    // init has to run first so the config folder and the default profile files exist before the
    // library is written into it.
    ASSERT_EQ(run({"init"}).exitCode, 0);
    // A library with one macro item named Copy, so that "macro export 1" below has a macro to
    // export.
    writeLines(config("MacroLibraryFile.mlf"),
               {"[MacroLibrary]", "MacroKeyIndex=2",
                "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;",
                "++++++++MacroItemName=Copy",
                "MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;",
                "MacroItemIsFolder=0", "MacroItemFolderIsOpen=0", "MacroKeyIndex=1",
                "MacroKeyLoopType=1", "MacroKeyLoopNum=1", "MacroActionNum=0",
                "MacroCommandActionNum=0", "AllAction=" + std::string(2688, '0')});
    const auto psf = folder / "shared.psf";
    const auto mkf = folder / "Copy.mkf";
    // Exported files are in the format varloctl reads back; only their name lines are lengthened
    // below.
    ASSERT_EQ(run({"profile", "export", "1", psf.string()}).exitCode, 0);
    ASSERT_EQ(run({"macro", "export", "1", mkf.string()}).exitCode, 0);
    // Both keys are lengthened in one file, so a single notice has to name both fields.
    withLongValue(psf, folder / "long.psf", {"ProfileName=", "Key0Name="}, 2 * tooLong);
    withLongValue(mkf, folder / "long.mkf", {"++++++++MacroItemName="}, tooLong);
    // default2.psf is rewritten in place, so the next command that loads the profiles meets the
    // over-long name while reading its own data folder.
    withLongValue(config("default2.psf"), config("default2.psf"), {"ProfileName="}, tooLong);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string said; // on standard error
    };
    // File cases are read anyway and exit 0 with a notice; the command-line label is refused with
    // exit code 1.
    const Case cases[] = {
        {{"profile", "list"},
         0,
         "profile 3 (" + config("default2.psf").string() + "): ProfileName was longer than"},
        {{"profile", "import", "4", (folder / "long.psf").string()},
         0,
         "ProfileName, Key0Name were longer than"},
        {{"macro", "import", (folder / "long.mkf").string()}, 0, "1 name was longer than"},
        {{"--simulate", "set", "button.3=01,00,00:" + std::string(tooLong, 'y')},
         1,
         "button.3: the label is longer than 32767 characters"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        // Standard error is cut to 300 characters here so that a failure does not print the whole
        // long value.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[1] << ": " << result.err.substr(0, 300);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err.substr(0, 300);
        // Staying under 1000 bytes shows that the over-long value itself is not echoed in the
        // message.
        EXPECT_LT(result.err.size(), 1000U) << "the value itself is not repeated";
    }
    // What the files hold now: names of the limit, and a label of the longer text limit.
    const size_t lineLimit = std::string("Key0Name=").size() + varlo::kMaxTextLength;
    EXPECT_EQ(longestLine(config("default4.psf")), lineLimit);
    EXPECT_EQ(longestLine(config("default2.psf")),
              std::string("ProfileName=").size() + kMaxNameLength);
    // The imported macro is in the library under a name cut to exactly kMaxNameLength letters.
    const auto library = readLines(config("MacroLibraryFile.mlf"));
    EXPECT_TRUE(std::any_of(library.begin(), library.end(), [](const std::string& line) {
        return line == "++++++++MacroItemName=" + std::string(kMaxNameLength, 'x');
    }));
    // The refused label changed nothing.
    EXPECT_LT(longestLine(config("default0.psf")), kMaxNameLength);
}
