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
