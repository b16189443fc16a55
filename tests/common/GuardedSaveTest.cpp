// The cases of a guarded save the window tests do not reach: a file read in pieces of any size
// (a library is megabytes), the same change made on both sides, and a file deleted elsewhere.
#include <gtest/gtest.h>

#include "common/GuardedSave.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {

std::string patterned(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    }
    return bytes;
}

} // namespace

TEST(FileFingerprints, AFileReadInPiecesHasTheFingerprintOfItsBytes) {
    TempFolder folder;
    const auto path = folder / "file";
    // Around the word size and the reader's 64 KiB chunks.
    for (size_t size : {0UL, 1UL, 7UL, 8UL, 9UL, 65535UL, 65536UL, 65537UL, 200003UL}) {
        const std::string bytes = patterned(size);
        test::writeBytes(path, bytes);
        EXPECT_EQ(FingerprintOfFile(path), FingerprintOf(bytes)) << size;
        FingerprintHasher pieces;
        for (size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 3 % 11 + 1) {
            pieces.Add(bytes.data() + at, std::min(piece, size - at));
        }
        EXPECT_EQ(pieces.Result(), FingerprintOf(bytes)) << size;
    }
    std::filesystem::remove(path);
    EXPECT_EQ(FingerprintOfFile(path), Fingerprint::Absent());
}

TEST(FileFingerprints, AnyChangedByteOrLengthChangesTheFingerprint) {
    const std::string bytes = patterned(1000);
    for (size_t at : {0UL, 7UL, 8UL, 500UL, 999UL}) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_NE(FingerprintOf(changed), FingerprintOf(bytes)) << at;
    }
    EXPECT_NE(FingerprintOf(bytes + '\0'), FingerprintOf(bytes));
    EXPECT_NE(FingerprintOf(std::string(3, '\0')), FingerprintOf(std::string(4, '\0')));
}

TEST(GuardedSave, TheSameChangeOnBothSidesAndADeletedFileAreWrittenWithoutACopy) {
    struct Case {
        const char* name;
        std::optional<std::string> theirs; // the file now; nothing: deleted
        const char* ours;
        SaveOutcome outcome;
        const char* onDisk;
    };
    const Case cases[] = {
        {"the same change", "new", "new", SaveOutcome::AlreadyOnDisk, "new"},
        {"deleted elsewhere, ours unchanged", std::nullopt, "old", SaveOutcome::Written, "old"},
        {"deleted elsewhere, ours changed", std::nullopt, "mine", SaveOutcome::Written, "mine"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const auto path = folder / "config.ini";
        FileFingerprints prints;
        ASSERT_TRUE(WriteRecorded(path, "old", &prints));
        if (c.theirs) {
            test::writeBytes(path, *c.theirs);
        } else {
            std::filesystem::remove(path);
        }
        const GuardedSave save = SaveUnlessChangedElsewhere(prints, path, c.ours);
        EXPECT_TRUE(save.saved) << c.name;
        EXPECT_EQ(save.outcome, c.outcome) << c.name;
        EXPECT_EQ(test::readBytes(path), c.onDisk) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder / "config.ini.theirs")) << c.name;
        // Recorded: the next save of the same bytes writes nothing and sees no conflict.
        EXPECT_EQ(SaveUnlessChangedElsewhere(prints, path, c.ours).outcome,
                  SaveOutcome::AlreadyOnDisk)
            << c.name;
    }
}

// The write exchanges the new file with the old one and hands back what it displaced: another
// program's version that arrived after the check is there to be kept, not gone.
TEST(GuardedSave, TheWriteHandsBackWhatItDisplaced) {
    TempFolder folder;
    const auto path = folder / "default0.psf";
    test::writeBytes(path, "checked");
    AtomicFile file;
    ASSERT_TRUE(file.Create(path));
    ASSERT_TRUE(file.Write("ours", 4));
    test::writeBytes(folder / "theirs", "came in meanwhile");
    std::filesystem::rename(folder / "theirs", path); // after the check, before the rename
    std::filesystem::path displaced;
    ASSERT_TRUE(file.CommitExchanging(displaced));
    EXPECT_EQ(test::readBytes(path), "ours");
    ASSERT_FALSE(displaced.empty());
    EXPECT_EQ(test::readBytes(displaced), "came in meanwhile");

    // Nothing there: nothing displaced; a file that appears first is exchanged, not replaced.
    AtomicFile fresh;
    ASSERT_TRUE(fresh.Create(folder / "new.psf"));
    ASSERT_TRUE(fresh.Write("x", 1));
    ASSERT_TRUE(fresh.CommitExchanging(displaced));
    EXPECT_TRUE(displaced.empty());
    EXPECT_EQ(test::readBytes(folder / "new.psf"), "x");
}

// What no file of the kind can be is never read: it is kept aside under a second name and ours
// written; a folder in the file's place is no file to keep, and the write says why it failed.
TEST(GuardedSave, AnOversizeFileIsKeptUnreadAndAFolderInItsPlaceFailsTheWrite) {
    TempFolder folder;
    const auto path = folder / "default2.psf";
    FileFingerprints prints;
    ASSERT_TRUE(WriteRecorded(path, "old", &prints));
    test::writeBytes(path, std::string(2048, 'x'));
    const GuardedSave kept = SaveUnlessChangedElsewhere(prints, path, "ours", {1024});
    EXPECT_TRUE(kept.saved);
    EXPECT_EQ(kept.outcome, SaveOutcome::WrittenBesideTheirs);
    EXPECT_EQ(kept.theirs, folder / "default2.psf.theirs");
    EXPECT_EQ(test::readBytes(kept.theirs), std::string(2048, 'x'));
    EXPECT_EQ(test::readBytes(path), "ours");

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    const GuardedSave refused = SaveUnlessChangedElsewhere(prints, path, "mine", {1024});
    ASSERT_FALSE(refused.saved);
    EXPECT_EQ(refused.saved.failures.front().error, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}
