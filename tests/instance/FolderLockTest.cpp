/*
 * Tests FolderLock: one holder of a lock file at a time, a wait that ends at its time limit or as
 * soon as the caller's callback returns false, and refusal of a folder or link in the lock file's
 * place.
 */
#include <gtest/gtest.h>

#include "instance/FolderLock.h"
#include "support/TempFolder.h"

using varlo::FolderLock;
using varlo::test::TempFolder;

TEST(FolderLock, OneHolderAtATimeAndTheWaitHasALimit) {
    TempFolder folder;
    const auto file = folder / "data.lock";
    FolderLock first;
    ASSERT_TRUE(first.Acquire(file, std::chrono::milliseconds(0)));

    FolderLock second;
    int tries = 0;
    const auto start = std::chrono::steady_clock::now();
    // The callback keeps being called while the lock is held elsewhere; returning true goes on
    // waiting, so only the 200 ms limit ends it, after at least two tries.
    EXPECT_FALSE(second.Acquire(file, std::chrono::milliseconds(200), [&] {
        ++tries;
        return true;
    }));
    EXPECT_EQ(second.error(), "busy");
    EXPECT_GE(tries, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // Stopped by the caller (an owner appeared) without waiting out the limit.
    EXPECT_FALSE(second.Acquire(file, std::chrono::seconds(60), [] { return false; }));

    first.Release();
    EXPECT_TRUE(second.Acquire(file, std::chrono::milliseconds(0)));
}

TEST(FolderLock, ALinkOrAnotherKindOfFileIsNotALock) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "dir.lock");
    std::filesystem::create_symlink(folder / "target", folder / "link.lock");
    for (const char* name : {"dir.lock", "link.lock"}) {
        FolderLock lock;
        EXPECT_FALSE(lock.Acquire(folder / name, std::chrono::milliseconds(0))) << name;
        EXPECT_FALSE(lock.error().empty()) << name;
    }
    // The link was not followed: nothing was made at its target.
    EXPECT_FALSE(std::filesystem::exists(folder / "target"));
}
