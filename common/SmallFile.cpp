/*
 * Reads a small file whole into memory and reports an errno value instead of handing back partial
 * bytes.
 */
#include "common/SmallFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varlo {

SmallFile ReadSmallFile(const std::filesystem::path& path, size_t limit) {
    SmallFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat itself fails, `info` stays zeroed, so S_ISDIR is false and the error is
        // EINVAL.
        file.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return file;
    }
    // One byte more than the limit tells a file that grew past it while being read.
    char chunk[4096];
    // A chunk may overshoot the limit: with a limit of 10, the loop stops once 11 or more bytes
    // are held, and that becomes EFBIG.
    while (file.bytes.size() <= limit) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            file.error = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        file.bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (file.error == 0 && file.bytes.size() > limit) {
        file.error = EFBIG;
    }
    if (file.error != 0) {
        // On any error the caller gets no bytes, never part of the file.
        file.bytes.clear();
    }
    return file;
}

} // namespace varlo
