#include "common/CStdioFileEx.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varlo {

namespace {
constexpr size_t kBufferSize = 64 * 1024;

bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}
} // namespace

CStdioFileEx::~CStdioFileEx() {
    Close();
}

bool CStdioFileEx::Open(const std::filesystem::path& path, uint32_t flags) {
    Close();
    failed_ = false;
    position_ = 0;
    bufferPos_ = bufferEnd_ = 0;
    atEnd_ = false;
    if ((flags & modeUnicode) == 0 || path.empty()) {
        return false;
    }
    buffer_.resize(kBufferSize);
    if ((flags & modeCreate) != 0) {
        target_ = path;
        std::string pattern = path.string() + ".tmp-XXXXXX";
        int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
        struct stat existing {};
        mode_t mode = 0;
        if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        fd_ = fd;
        temporary_ = pattern;
        writing_ = true;
        return true;
    }
    // Reading never needs write access: a read-only file is still read, not replaced by defaults.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    writing_ = false;
    return true;
}

// Moves the unread bytes (at most one) to the front and reads more after them.
bool CStdioFileEx::fillBuffer() {
    if (atEnd_) {
        return false;
    }
    const size_t kept = bufferEnd_ - bufferPos_;
    if (kept > 0) {
        std::memmove(buffer_.data(), buffer_.data() + bufferPos_, kept);
    }
    bufferPos_ = 0;
    bufferEnd_ = kept;
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.data() + kept, buffer_.size() - kept);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            failed_ = true;
            atEnd_ = true;
            return false;
        }
        if (got == 0) {
            atEnd_ = true;
            return false;
        }
        bufferEnd_ = kept + static_cast<size_t>(got);
        return true;
    }
}

bool CStdioFileEx::ReadString(std::u16string& line) {
    line.clear();
    if (fd_ < 0 || writing_ || failed_) {
        return false;
    }
    bool skipMark = position_ == 0;
    for (;;) {
        if (bufferEnd_ - bufferPos_ < 2 && !fillBuffer()) {
            break; // end of file; a lone trailing byte is not a unit
        }
        if (bufferEnd_ - bufferPos_ < 2) {
            continue;
        }
        const unsigned char* bytes = buffer_.data() + bufferPos_;
        const size_t units = (bufferEnd_ - bufferPos_) / 2;
        size_t used = 0;
        bool endOfLine = false;
        if (skipMark) {
            used = 1;
            skipMark = false;
        }
        while (used < units) {
            const auto unit = static_cast<char16_t>(bytes[2 * used] | (bytes[2 * used + 1] << 8));
            ++used;
            line.push_back(unit);
            if (unit == u'\n') {
                endOfLine = true;
                break;
            }
        }
        bufferPos_ += 2 * used;
        position_ += 2 * used;
        if (endOfLine) {
            break;
        }
    }
    if (failed_) {
        line.clear();
        return false;
    }
    if (line.size() >= 2 && line.back() == u'\n') {
        line.pop_back();
    }
    return !line.empty();
}

bool CStdioFileEx::flushBuffer() {
    if (bufferEnd_ > 0 && !writeAll(fd_, buffer_.data(), bufferEnd_)) {
        failed_ = true;
    }
    bufferEnd_ = 0;
    return !failed_;
}

bool CStdioFileEx::WriteString(std::u16string_view text) {
    if (fd_ < 0 || !writing_ || failed_) {
        return false;
    }
    auto put = [this](char16_t unit) {
        if (bufferEnd_ + 2 > buffer_.size() && !flushBuffer()) {
            return false;
        }
        buffer_[bufferEnd_++] = static_cast<unsigned char>(unit & 0xFF);
        buffer_[bufferEnd_++] = static_cast<unsigned char>(unit >> 8);
        position_ += 2;
        return true;
    };
    if (position_ == 0 && !put(0xFEFF)) {
        return false;
    }
    for (char16_t unit : text) {
        if (!put(unit)) {
            return false;
        }
    }
    return true;
}

void CStdioFileEx::abandonWrite() {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
}

bool CStdioFileEx::Close() {
    if (fd_ < 0) {
        return !failed_;
    }
    if (!writing_) {
        ::close(fd_);
        fd_ = -1;
        return !failed_;
    }
    writing_ = false;
    if (!flushBuffer() || ::fdatasync(fd_) != 0) {
        failed_ = true;
        abandonWrite();
        return false;
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        failed_ = true;
        ::unlink(temporary_.c_str());
        return false;
    }
    fd_ = -1;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failed_ = true;
        ::unlink(temporary_.c_str());
        return false;
    }
    syncFolder(target_.parent_path());
    return true;
}

bool keepAsBad(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::filesystem::path bad = path;
    bad += ".bad";
    return ::rename(path.c_str(), bad.c_str()) == 0;
}

} // namespace varlo
