/*
 * Takes an exclusive advisory lock on a lock file, retrying without blocking every 20 ms until a
 * deadline, and gives it up by closing the descriptor. The descriptor is kept in fd_ only once the
 * lock is taken, so held() and Release() act only on a lock that was actually acquired.
 */
#include "instance/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace varlo {

FolderLock::~FolderLock() {
    Release();
}

void FolderLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_); // the kernel drops the lock with the last descriptor
        fd_ = -1;
    }
}

bool FolderLock::Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds limit,
                         const std::function<bool()>& meanwhile) {
    // A second Acquire first drops any lock already held, so the earlier descriptor is never left
    // open.
    Release();
    error_.clear();
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = "cannot open " + lockFile.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // O_NOFOLLOW already refused a symbolic link; this also refuses a directory, a device or a
    // file owned by another user id.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        error_ = lockFile.string() + " is not a lock file of this user's";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        // EINTR is treated like contention and tried again; any other flock error ends at once
        // with its message.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
            break;
        }
        // meanwhile runs after each failed try and before the deadline check, so even a zero limit
        // makes one try and one meanwhile call before "busy".
        if (meanwhile && !meanwhile()) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = "busy";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
    return false;
}

} // namespace varlo
