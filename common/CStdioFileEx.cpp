/*
 * Implements the text file over three sources and two sinks: a descriptor read through a 64 KiB
 * buffer, bytes held in memory, and output to an AtomicFile or to a string. Reading goes through
 * fillBuffer, which hashes every byte it reads into readHash_, and ReadString takes UTF-16LE units
 * from the buffer; writing packs units into the same buffer and flushBuffer empties it to the
 * sink. Close picks the ending from the state flags, and each Open variant calls it first, so a
 * previous descriptor is closed and pending output flushed before new state is set.
 */
#include "common/CStdioFileEx.h"

#include "common/Utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varlo {

namespace {
constexpr size_t kBufferSize = 64 * 1024;
} // namespace

CStdioFileEx::~CStdioFileEx() {
    Close();
}

// Only the first errno is kept; a zero errno becomes EIO, so a recorded failure always carries a
// nonzero error.
void CStdioFileEx::failWith(int error) {
    failed_ = true;
    if (error_ == 0) {
        error_ = error != 0 ? error : EIO;
    }
}

namespace {
// The lines of any encoding as the file class writes them: FF FE, UTF-16LE, line feeds.
std::vector<unsigned char> canonicalText(std::string_view bytes) {
    // The result starts with FF FE so ReadString's mark skip works as for a file; each unit is
    // stored low byte first.
    const std::u16string text = DecodeAnyText(bytes);
    std::vector<unsigned char> out{0xFF, 0xFE};
    out.reserve(2 * text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR before LF or at the very end is dropped, so "a\r\nb\r" becomes "a\nb"; a CR in the
        // middle of a line stays.
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] == u'\n')) {
            continue;
        }
        out.push_back(static_cast<unsigned char>(text[i] & 0xFF));
        out.push_back(static_cast<unsigned char>(text[i] >> 8));
    }
    return out;
}
} // namespace

bool CStdioFileEx::Open(const std::filesystem::path& path, uint32_t flags, uint64_t limit) {
    Close();
    failed_ = false;
    error_ = 0;
    position_ = 0;
    bufferPos_ = bufferEnd_ = 0;
    atEnd_ = false;
    memory_ = false;
    readHash_ = {};
    decodedFrom_.reset();
    size_ = 0;
    // Set before the flag check, so failure() names the file even for an EINVAL refusal.
    path_ = path;
    if ((flags & modeUnicode) == 0 || path.empty()) {
        error_ = EINVAL;
        return false;
    }
    buffer_.resize(kBufferSize);
    // Writes go to the AtomicFile's temporary; the target is replaced only when Close commits.
    if ((flags & modeCreate) != 0) {
        if (!output_.Create(path)) {
            error_ = output_.error();
            return false;
        }
        writing_ = true;
        return true;
    }
    // Reading never needs write access: a read-only file is still read, not replaced by
    // defaults. O_NONBLOCK keeps a FIFO from hanging the open; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat info {};
    // When fstat fails, the zeroed info is not a folder, so the error is EINVAL; a folder reports
    // EISDIR.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    size_ = static_cast<uint64_t>(info.st_size);
    // Checked before any read; size_ stays set so the caller can report how large the refused file
    // is.
    if (size_ > limit) {
        error_ = EFBIG;
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    writing_ = false;
    if ((flags & modeAnyEncoding) != 0) {
        // Read whole (it is within its limit) and read on as the lines it decodes to.
        std::string bytes;
        // fillBuffer sets atEnd_ both at end and on error, so the loop always ends; emptying
        // bufferEnd_ leaves nothing kept for the next fill.
        while (!atEnd_) {
            if (fillBuffer()) {
                bytes.append(reinterpret_cast<const char*>(buffer_.data()), bufferEnd_);
                bufferEnd_ = 0;
            }
        }
        ::close(fd_);
        fd_ = -1;
        if (failed_) {
            return false;
        }
        // The hash is of the raw bytes, so FingerprintToEnd reports the file as stored, not its
        // canonical form.
        decodedFrom_ = readHash_.Result();
        buffer_ = canonicalText(bytes);
        bufferPos_ = 0;
        bufferEnd_ = buffer_.size();
        // atEnd_ is already true, so ReadString serves only this buffer and never reads the closed
        // descriptor.
        memory_ = true;
    }
    return true;
}

void CStdioFileEx::OpenBuffer(std::vector<unsigned char> bytes) {
    Close();
    decodedFrom_.reset();
    failed_ = false;
    error_ = 0;
    position_ = 0;
    path_.clear();
    buffer_ = std::move(bytes);
    bufferPos_ = 0;
    bufferEnd_ = buffer_.size();
    atEnd_ = true; // nothing more to read than what is in the buffer
    memory_ = true;
    writing_ = false;
}

// toMemory_ makes flushBuffer append to memoryOutput_ instead of writing the AtomicFile.
void CStdioFileEx::OpenMemoryOutput() {
    Close();
    failed_ = false;
    error_ = 0;
    position_ = 0;
    path_.clear();
    buffer_.resize(kBufferSize);
    bufferPos_ = bufferEnd_ = 0;
    memoryOutput_.clear();
    toMemory_ = true;
    writing_ = true;
}

Fingerprint CStdioFileEx::FingerprintToEnd() {
    // Checked first because a decoded buffer holds converted text, not the file's bytes; an
    // in-memory buffer is hashed whole, read or not.
    if (decodedFrom_) {
        return *decodedFrom_;
    }
    if (memory_) {
        return FingerprintOf(
            std::string_view(reinterpret_cast<const char*>(buffer_.data()), buffer_.size()));
    }
    // An empty fingerprint while writing or when nothing is open.
    if (fd_ < 0 || writing_) {
        return {};
    }
    while (!atEnd_) {
        bufferPos_ = bufferEnd_; // what is unread is hashed already
        fillBuffer();
    }
    return readHash_.Result();
}

// Moves the unread bytes (at most one) to the front and reads more after them.
bool CStdioFileEx::fillBuffer() {
    if (atEnd_) {
        return false;
    }
    // ReadString refills only when fewer than two bytes remain, so at most one is kept; e.g. one
    // byte at 65535 moves to the front and up to 65535 more are read after it.
    const size_t kept = bufferEnd_ - bufferPos_;
    if (kept > 0) {
        std::memmove(buffer_.data(), buffer_.data() + bufferPos_, kept);
    }
    bufferPos_ = 0;
    bufferEnd_ = kept;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + kept, buffer_.size() - kept);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWith(errno);
            atEnd_ = true;
            return false;
        }
        if (got == 0) {
            atEnd_ = true;
            return false;
        }
        // Each byte is hashed once, as it arrives, so hashing follows reading order.
        readHash_.Add(buffer_.data() + kept, static_cast<size_t>(got));
        bufferEnd_ = kept + static_cast<size_t>(got);
        return true;
    }
}

bool CStdioFileEx::ReadString(std::u16string& line) {
    line.clear();
    // Works only on a readable source that has not failed.
    if ((fd_ < 0 && !memory_) || writing_ || failed_) {
        return false;
    }
    // At the start, the first unit is taken as the byte-order mark and skipped, whatever it holds.
    bool skipMark = position_ == 0;
    for (;;) {
        if (bufferEnd_ - bufferPos_ < 2 && !fillBuffer()) {
            break; // end of file; a lone trailing byte is not a unit
        }
        // A read that added a single byte leaves no whole unit yet; loop to read more.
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
            // Past kLineLimit units are consumed but not stored, except the LF, which still ends
            // the line.
            if (line.size() < kLineLimit || unit == u'\n') {
                line.push_back(unit);
            }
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
    // An error in the middle of a line drops the partial line.
    if (failed_) {
        line.clear();
        return false;
    }
    // "ab\n" gives "ab", while a lone "\n" stays, so a blank line returns true and only end of
    // file returns false.
    if (line.size() >= 2 && line.back() == u'\n') {
        line.pop_back();
    }
    return !line.empty();
}

bool CStdioFileEx::flushBuffer() {
    if (toMemory_) {
        memoryOutput_.append(reinterpret_cast<const char*>(buffer_.data()), bufferEnd_);
    } else if (bufferEnd_ > 0 && !output_.Write(buffer_.data(), bufferEnd_)) {
        failWith(output_.error());
    }
    // Emptied even after a failure; the return also reflects any earlier failure.
    bufferEnd_ = 0;
    return !failed_;
}

bool CStdioFileEx::WriteString(std::u16string_view text) {
    if (!writing_ || failed_) {
        return false;
    }
    // The mark goes in front of the first unit written, after room for two bytes is made.
    if (position_ == 0) {
        if (buffer_.size() - bufferEnd_ < 2 && !flushBuffer()) {
            return false;
        }
        buffer_[bufferEnd_++] = 0xFF;
        buffer_[bufferEnd_++] = 0xFE;
        position_ += 2;
    }
    // Whole runs of units at a time: the library is megabytes of text.
    while (!text.empty()) {
        if (buffer_.size() - bufferEnd_ < 2 && !flushBuffer()) {
            return false;
        }
        // As many units as fit; e.g. with two bytes free, one unit is copied and the rest waits
        // for the next flush.
        const size_t units = std::min(text.size(), (buffer_.size() - bufferEnd_) / 2);
        unsigned char* out = buffer_.data() + bufferEnd_;
        for (size_t i = 0; i < units; ++i) {
            out[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
            out[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
        }
        bufferEnd_ += 2 * units;
        position_ += 2 * units;
        text.remove_prefix(units);
    }
    return true;
}

bool CStdioFileEx::Close() {
    if (memory_) {
        memory_ = false;
        return !failed_;
    }
    if (toMemory_) {
        writing_ = false;
        // Flushed while toMemory_ is still set so the bytes reach memoryOutput_.
        flushBuffer();
        toMemory_ = false;
        return !failed_;
    }
    if (writing_) {
        writing_ = false;
        // On any failure the temporary is dropped and the target stays as it was; failWith keeps
        // an earlier errno.
        if (failed_ || !flushBuffer() || !output_.Commit()) {
            failWith(output_.error());
            output_.Abandon();
            return false;
        }
        return true;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return !failed_;
}

} // namespace varlo
