/*
 * Exercises the atomic file helpers: KeepAsBad moves a damaged file aside under a numbered name,
 * WriteFileAtomically and AtomicFile::Create/Commit replace a target through a temporary in the
 * same folder, and RemoveStaleTemporaries clears temporaries left by killed saves.
 * WriteFileAtomically returns an empty result on success and a failure carrying an errno on error.
 * Temporaries are named "<target>.tmp-<pid>-<eight letters>", or "<target>.tmp-" plus six
 * characters in the older form, and removal relies on both shapes. The last test forks a child
 * that blocks chmod calls with a seccomp filter, so the temporary's mode at creation is what gets
 * measured.
 */
#include <cerrno>
#include <cstddef>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {
// Counts every entry of the folder, temporaries included, so a leftover file shows up as one more.
int entries(const std::filesystem::path& folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder),
                                          std::filesystem::directory_iterator()));
}
// Only the nine permission bits are compared; a failed stat fails the calling test rather than
// returning garbage silently.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}
} // namespace

TEST(AtomicFile, KeepAsBadNumbersTheCopiesAndNeverReplacesOne) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    // With nothing at the path there is nothing to keep, so the call reports false.
    EXPECT_FALSE(KeepAsBad(path));
    for (const char* content : {"first", "second", "third"}) {
        test::writeBytes(path, content);
        // Each round recreates the file because the previous KeepAsBad moved it away.
        ASSERT_TRUE(KeepAsBad(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The first copy takes the plain ".bad" name and later ones count up from 2, so an earlier
    // copy is never overwritten.
    EXPECT_EQ(test::readBytes(folder / "config.ini.bad"), "first");
    EXPECT_EQ(test::readBytes(folder / "config.ini.bad.2"), "second");
    EXPECT_EQ(test::readBytes(folder / "config.ini.bad.3"), "third");
}

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    TempFolder folder;
    const mode_t previous = ::umask(027);
    // With umask 027 a new file gets 0666 & ~027 = 0640.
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
    // Writing through the link would have changed victim.txt; the link itself must give way to a
    // regular file.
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
    // The only entry is the directory itself, so no temporary was left after the failure.
    EXPECT_EQ(entries(folder / "config"), 1);
}

TEST(AtomicFile, StaleTemporariesOfDeadProcessesAreRemovedLiveOnesKept) {
    TempFolder folder;
    // Another save of this very process is still running: its temporary stays.
    AtomicFile running;
    // This live temporary carries this process's pid, which is why it must survive the sweep
    // below.
    ASSERT_TRUE(running.Create(folder / "config.ini"));
    // 999999999 is larger than any pid Linux hands out, so this temporary can only belong to a
    // dead process.
    test::writeBytes(folder / "default0.psf.tmp-999999999-abcdefgh", "killed save");
    test::writeBytes(folder / "MacroLibraryFile.mlf.tmp-Xy12Ab", "old-style name");
    test::writeBytes(folder / "default1.psf", "kept");
    // The dead-pid temporary and the old-style name are removed; the live temporary and
    // default1.psf stay.
    EXPECT_EQ(RemoveStaleTemporaries(folder.path(), std::chrono::hours(1)), 2);
    EXPECT_EQ(entries(folder.path()), 2);
    // The commit turns the live temporary into config.ini, so the count stays at two.
    EXPECT_TRUE(running.Commit());
    EXPECT_EQ(entries(folder.path()), 2); // config.ini and default1.psf
}

TEST(AtomicFile, OnlyNamesOfTheProgramsOwnTemporariesAreRemoved) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"default0.psf.tmp-999999999-abcdefgh", true},
        {"MacroLibraryFile.mlf.tmp-Xy12Ab", true}, // an earlier version's mkstemp name
        {"thesis.tmp-draft.txt", false},
        {"backup.tmp-2023.tar", false},
        {"notes.tmp-", false},
        {".tmp-999999999-abcdefgh", false},          // no target name
        {"a.psf.tmp-999999999-abcdefg", false},      // seven letters
        {"a.psf.tmp-999999999-abcdefghi", false},    // nine
        {"a.psf.tmp-999999999-abcd_fgh", false},     // not of the alphabet
        {"a.psf.tmp-99x-abcdefgh", false},           // the pid is not a number
        {"a.psf.tmp--abcdefgh", false},              // no pid
        {"a.psf.tmp-999999999-abcdefgh.txt", false}, // something after it
        {"a.psf.tmp-999999999-abcdefgh-abcdefgh", false},
        {"a.psf.tmp-Xy12A", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        test::writeBytes(folder / c.name, "x");
    }
    // Of all the names written, exactly the first two match a temporary's shape.
    EXPECT_EQ(RemoveStaleTemporaries(folder.path(), std::chrono::hours(1)), 2);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
    }
}

TEST(AtomicFile, StaleTemporariesOfOneTargetOnlyWhenAskedSo) {
    TempFolder folder;
    test::writeBytes(folder / "varlo.desktop.tmp-999999999-abcdefgh", "killed save");
    test::writeBytes(folder / "other.desktop.tmp-999999999-abcdefgh", "another program's");
    // The third argument limits the sweep to one target's temporaries; the other program's file
    // survives although its name has the same shape.
    EXPECT_EQ(RemoveStaleTemporaries(folder.path(), std::chrono::hours(1), "varlo.desktop"), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "other.desktop.tmp-999999999-abcdefgh"));
}

namespace {
// Makes fchmod fail in this process, so a file keeps the mode it was created with.
bool forbidChmod() {
    // Loads the syscall number; on fchmod, fchmodat or fchmodat2 the jump lands on the last
    // statement, which fails the call with EPERM, and anything else is allowed. Where fchmod does
    // not exist, a number that matches no call keeps the jump offsets unchanged.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
#ifdef __NR_fchmod
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 3, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0xFFFFFFFF, 3, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmodat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 452 /* fchmodat2 */, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    // The statement count comes from the array, so adding a statement keeps the program length
    // right.
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    // A process without privileges may only install a filter after setting no_new_privs, hence
    // that call comes first.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
} // namespace

// Another user who opens the temporary between its creation and a later fchmod would read
// what the replaced file kept from them: the mode has to be right from the creation on.
TEST(AtomicFile, TheTemporaryIsNeverReadableByMoreThanTheReplacedFile) {
    struct Case {
        mode_t replaced;
        mode_t umask;
    };
    // Each case pairs a replaced mode with a umask that would widen or narrow a fresh file's mode,
    // e.g. 0600 with umask 022 would give a plain new file 0644.
    for (const Case c : {Case{0600, 022}, Case{0640, 0}, Case{0604, 027}}) {
        TempFolder folder;
        const auto target = folder / "config.ini";
        test::writeBytes(target, "secret");
        ASSERT_EQ(::chmod(target.c_str(), c.replaced), 0);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The filter is installed only in the child, so the test process keeps chmod for later
        // tests.
        if (child == 0) {
            ::umask(c.umask);
            // 07777 doubles as a marker that the filter or Create failed, since no temporary mode
            // can carry all twelve bits.
            mode_t seen = 07777; // the child could not run the check
            AtomicFile file;
            if (forbidChmod() && file.Create(target)) {
                // Any entry other than the target is the temporary Create just made, seen before
                // any commit.
                for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                    if (entry.path() != target) {
                        seen = modeOf(entry.path());
                    }
                }
            }
            // _exit skips atexit handlers and stdio flushing, which belong to the parent's copy of
            // the test run.
            [[maybe_unused]] const auto sent = ::write(pipeFds[1], &seen, sizeof seen);
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        mode_t seen = 07777;
        // The read waits until the child has written, so the child's measurement is complete here.
        ASSERT_EQ(::read(pipeFds[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_NE(seen, 07777U) << "no temporary seen";
        // No bit may be set that the replaced file lacks, e.g. 0644 against a replaced 0600 leaves
        // 044 and fails.
        EXPECT_EQ(seen & ~c.replaced, 0U) << std::oct << "replaced " << c.replaced << ", umask "
                                          << c.umask << ": the temporary was " << seen;
    }
}
