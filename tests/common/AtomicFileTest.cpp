#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {
int entries(const std::filesystem::path& folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder),
                                          std::filesystem::directory_iterator()));
}
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}
} // namespace

TEST(AtomicFile, KeepAsBadNumbersTheCopiesAndNeverReplacesOne) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    EXPECT_FALSE(KeepAsBad(path));
    for (const char* content : {"first", "second", "third"}) {
        test::writeBytes(path, content);
        ASSERT_TRUE(KeepAsBad(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(test::readBytes(folder / "config.ini.bad"), "first");
    EXPECT_EQ(test::readBytes(folder / "config.ini.bad.2"), "second");
    EXPECT_EQ(test::readBytes(folder / "config.ini.bad.3"), "third");
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    TempFolder folder;
    const mode_t previous = ::umask(027);
    ASSERT_FALSE(WriteFileAtomically(folder / "new.txt", "x"));
    ::umask(previous);
    EXPECT_EQ(modeOf(folder / "new.txt"), 0640U);
    ::chmod((folder / "new.txt").c_str(), 0604);
    ASSERT_FALSE(WriteFileAtomically(folder / "new.txt", "y"));
    EXPECT_EQ(modeOf(folder / "new.txt"), 0604U);
    EXPECT_EQ(test::readBytes(folder / "new.txt"), "y");
}

TEST(AtomicFile, ASymlinkAtTheTargetIsReplacedNotWrittenThrough) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "outside");
    test::writeBytes(folder / "outside" / "victim.txt", "precious");
    std::filesystem::create_directories(folder / "config");
    std::filesystem::create_symlink(folder / "outside" / "victim.txt",
                                    folder / "config" / "Lan_EN.txt");
    ASSERT_FALSE(WriteFileAtomically(folder / "config" / "Lan_EN.txt", "text"));
    EXPECT_EQ(test::readBytes(folder / "outside" / "victim.txt"), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "config" / "Lan_EN.txt"));
}

TEST(AtomicFile, ADirectoryTargetFailsWithoutLeavingATemporary) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "config" / "default0.psf");
    const auto failure = WriteFileAtomically(folder / "config" / "default0.psf", "x");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, EISDIR);
    EXPECT_EQ(entries(folder / "config"), 1);
}

TEST(AtomicFile, StaleTemporariesOfDeadProcessesAreRemovedLiveOnesKept) {
    TempFolder folder;
    // Another save of this very process is still running: its temporary stays.
    AtomicFile running;
    ASSERT_TRUE(running.Create(folder / "config.ini"));
    test::writeBytes(folder / "default0.psf.tmp-999999999-abcdefgh", "killed save");
    test::writeBytes(folder / "MacroLibraryFile.mlf.tmp-Xy12Ab", "old-style name");
    test::writeBytes(folder / "default1.psf", "kept");
    EXPECT_EQ(RemoveStaleTemporaries(folder.path(), std::chrono::hours(1)), 2);
    EXPECT_EQ(entries(folder.path()), 2);
    EXPECT_TRUE(running.Commit());
    EXPECT_EQ(entries(folder.path()), 2); // config.ini and default1.psf
}
