/*
 * Checks CStdioFileEx, which reads and writes UTF-16LE text files marked with FF FE. Writing goes
 * to a temporary that Close puts in place of the target, keeping its mode; reading returns lines
 * without their line feed and reports the end of the file with false. Opening refuses folders,
 * missing files, FIFOs and flags without the Unicode mode, and a failed write keeps a describable
 * failure. Over-long lines are cut to kLineLimit while FingerprintToEnd still covers every byte of
 * the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/CStdioFileEx.h"
#include "common/Utf16.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {
// The ReadString call that ends the loop also leaves line empty; lastResult reports whether it
// did.
std::vector<std::u16string> readAll(const std::filesystem::path& path, bool* lastResult = nullptr) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFileEx::kReadFlags));
    std::vector<std::u16string> lines;
    std::u16string line;
    while (file.ReadString(line)) {
        lines.push_back(line);
    }
    if (lastResult != nullptr) {
        *lastResult = line.empty();
    }
    return lines;
}
} // namespace

// The expected bytes are the FF FE mark, then "A\n" and "é\n" as UTF-16LE, U+00E9 giving E9 00;
// the length is given because the text holds NUL bytes.
TEST(CStdioFileEx, FirstWritePutsTheMarkEvenForEmptyTextAndLaterWritesDoNot) {
    TempFolder folder;
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(folder / "a.txt", CStdioFileEx::kWriteFlags));
    EXPECT_TRUE(file.WriteString(u""));
    EXPECT_TRUE(file.WriteString(u"A\n"));
    EXPECT_TRUE(file.WriteString(u"\u00e9\n"));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(test::readBytes(folder / "a.txt"), std::string("\xFF\xFE"
                                                             "A\0\n\0\xE9\0\n\0",
                                                             10));
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
};

// Named in test listings by the case, not by its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadLines : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLines, ReturnsLinesAsTheFileHoldsThem) {
    TempFolder folder;
    test::writeBytes(folder / "f.txt", GetParam().bytes);
    bool endedEmpty = false;
    EXPECT_EQ(readAll(folder / "f.txt", &endedEmpty), GetParam().lines);
    EXPECT_TRUE(endedEmpty);
}

// Each case pairs raw file bytes with the lines ReadString must return, and every case also checks
// that the final call leaves the line empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLines,
    testing::Values(
        ReadCase{"LastLineWithoutFeed", test::utf16File("one\ntwo"), {u"one", u"two"}},
        ReadCase{"MissingMarkLosesFirstCharacter", test::utf16File("abc\n", false), {u"bc"}},
        ReadCase{"BlankLineIsALineFeed", test::utf16File("a\n\nb\n"), {u"a", u"\n", u"b"}},
        ReadCase{"OnlyALineFeed", test::utf16File("\n"), {u"\n"}},
        ReadCase{"CarriageReturnStays", test::utf16File("a\r\nb\r\n"), {u"a\r", u"b\r"}},
        ReadCase{"LongLineIsOneLine",
                 test::utf16File(std::string(300, 'x') + "\n"),
                 {std::u16string(300, u'x')}},
        ReadCase{"EmptyFile", std::string(), {}},
        ReadCase{"OddTrailingByteIgnored", test::utf16File("ab") + "x", {u"ab"}},
        ReadCase{"LineLongerThanTheBuffer",
                 test::utf16File(std::string(70000, 'y')),
                 {std::u16string(70000, u'y')}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Reading must not ask for write access, or a 0444 file could not be opened.
TEST(CStdioFileEx, ReadsAReadOnlyFile) {
    TempFolder folder;
    test::writeBytes(folder / "ro.txt", test::utf16File("kept\n"));
    ::chmod((folder / "ro.txt").c_str(), 0444);
    EXPECT_EQ(readAll(folder / "ro.txt"), std::vector<std::u16string>{u"kept"});
}

TEST(CStdioFileEx, RefusesFoldersMissingFilesAndNonUnicodeMode) {
    TempFolder folder;
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(folder.path(), CStdioFileEx::kReadFlags));
    EXPECT_FALSE(file.Open(folder / "missing.txt", CStdioFileEx::kReadFlags));
    test::writeBytes(folder / "f.txt", test::utf16File("x\n"));
    // typeBinary lacks the Unicode mode the class requires, so even an existing file is refused.
    EXPECT_FALSE(file.Open(folder / "f.txt", CStdioFileEx::typeBinary));
    EXPECT_FALSE(file.Open(folder / "no-such-dir" / "f.txt", CStdioFileEx::kWriteFlags));
}

TEST(CStdioFileEx, TargetKeepsItsOldContentUntilTheWriteIsComplete) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    test::writeBytes(path, test::utf16File("old\n"));
    ::chmod(path.c_str(), 0640);
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFileEx::kWriteFlags));
        file.WriteString(u"new\n");
        // Until Close, writes go only to the temporary, so the target still holds its old text.
        EXPECT_EQ(test::readBytes(path), test::utf16File("old\n"));
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(test::readBytes(path), test::utf16File("new\n"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The replacement keeps the old file's 0640 mode rather than one derived from the umask.
    EXPECT_EQ(info.st_mode & 0777, 0640U);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(CStdioFileEx, AFifoIsRefusedWithoutWaitingForAWriter) {
    TempFolder folder;
    const auto fifo = folder / "import.psf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CStdioFileEx file;
    // Opening a FIFO for reading blocks until some process opens it for writing, so the class must
    // refuse before that wait.
    EXPECT_FALSE(file.Open(fifo, CStdioFileEx::kReadFlags)); // would block forever in open()
}

TEST(CStdioFileEx, AFailedWriteNamesTheFileAndTheReason) {
    TempFolder folder;
    const auto missing = folder / "gone" / "config.ini";
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(missing, CStdioFileEx::kWriteFlags));
    // The message is "cannot write ", the path, then the system's text for the errno.
    EXPECT_EQ(file.failure().describe(),
              "cannot write " + missing.string() + ": No such file or directory");
}

TEST(CStdioFileEx, AHugeLineIsCutNotHeldWholeAndTheFingerprintStillCoversIt) {
    // 1000 units past the limit, so the cut is plain and the rest of the line must be skipped.
    const std::string huge(CStdioFileEx::kLineLimit + 1000, 'n');
    const std::string bytes = test::utf16File("Name=" + huge + "\nnext\n");
    CStdioFileEx file;
    file.OpenBuffer(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    std::u16string line;
    ASSERT_TRUE(file.ReadString(line));
    // The line is cut to exactly kLineLimit units, keeping its start, and the rest of that line is
    // discarded, so the next call returns "next".
    EXPECT_EQ(line.size(), CStdioFileEx::kLineLimit);
    EXPECT_EQ(line.substr(0, 6), u"Name=n");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, u"next");

    TempFolder folder;
    test::writeBytes(folder / "huge.psf", bytes);
    // The same cut applies when reading a file; the 70000-unit case above returns whole, so the
    // limit lies above 70000.
    ASSERT_TRUE(file.Open(folder / "huge.psf", CStdioFileEx::kReadFlags));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.size(), CStdioFileEx::kLineLimit);
    // Only one line was read, yet the fingerprint equals that of all the file's bytes, including
    // the part cut from the line.
    EXPECT_EQ(file.FingerprintToEnd(), FingerprintOf(bytes));
}
