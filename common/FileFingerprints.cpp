/*
 * Fingerprints bytes with a hash whose result does not depend on how the bytes are split across
 * Add calls. It reads a file's version (stamp and fingerprint) without blocking and without
 * reading anything that is not a regular file or is too long. Records are kept per path, keyed by
 * the lexically normalized path. VersionOfFile takes the stamp again after reading, so the stamp
 * it returns belongs to the bytes it hashed.
 */
#include "common/FileFingerprints.h"

#include <cerrno>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace varlo {

namespace {
// This is purely lexical: "a/./b" and "a/b" share an entry, but links are not resolved, so two
// paths to one file keep separate entries.
std::string keyOf(const std::filesystem::path& path) {
    return path.lexically_normal().string();
}
} // namespace

void FingerprintHasher::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_ += size;
    // A word left unfinished by an earlier call is topped up first, so feeding "abc" and then
    // "defghij" mixes the same words as feeding "abcdefghij" at once.
    while (size > 0 && pendingBytes_ > 0) {
        pending_ |= static_cast<uint64_t>(*bytes++) << (8 * pendingBytes_);
        --size;
        if (++pendingBytes_ == 8) {
            hash_ = mix(hash_, pending_);
            pending_ = 0;
            pendingBytes_ = 0;
        }
    }
    uint64_t hash = hash_;
    for (; size >= 8; size -= 8, bytes += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        // le64toh makes the first byte the lowest on every host, which matches the byte-wise
        // pending path.
        hash = mix(hash, le64toh(word));
    }
    hash_ = hash;
    for (; size > 0; --size) {
        pending_ |= static_cast<uint64_t>(*bytes++) << (8 * pendingBytes_++);
    }
}

Fingerprint FingerprintHasher::Result() const {
    uint64_t hash = hash_;
    if (pendingBytes_ > 0) {
        // The 1 bit just above the last pending byte tells a tail apart from the same tail
        // followed by zero bytes. For example, 11 bytes mix one full word, then 3 bytes plus bit
        // 24, then the count 11.
        hash = mix(hash, pending_ | (uint64_t{1} << (8 * pendingBytes_)));
    }
    return {true, size_, mix(hash, size_)};
}

Fingerprint FingerprintOf(std::string_view bytes) {
    FingerprintHasher hasher;
    hasher.Add(bytes.data(), bytes.size());
    return hasher.Result();
}

std::optional<Fingerprint> FingerprintOfFile(const std::filesystem::path& path, uint64_t limit) {
    return VersionOfFile(path, limit).print;
}

namespace {
FileStamp stampOf(const struct stat& info) {
    return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<uint64_t>(info.st_size),
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}
} // namespace

FileVersion VersionOfFile(const std::filesystem::path& path, uint64_t limit) {
    FileVersion version;
    // Never blocking on a FIFO, never reading what is no regular file or too long.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            // Only a missing file gives Absent(); any other open failure, such as a permission
            // error, leaves print empty.
            version.print = Fingerprint::Absent();
        }
        return version;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return version;
    }
    // The stamp is taken before the type and size checks, so a folder, a FIFO or a too-long file
    // still has a stamp that sameVersion can compare later.
    version.stamp = stampOf(info);
    version.notAFile = !S_ISREG(info.st_mode);
    if (version.notAFile || static_cast<uint64_t>(info.st_size) > limit) {
        ::close(fd);
        return version;
    }
    FingerprintHasher hasher;
    std::vector<unsigned char> chunk(64 * 1024);
    bool readWhole = false;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read error leaves readWhole false, so print stays empty and the stamp from before the
        // read remains.
        if (got <= 0) {
            readWhole = got == 0;
            break;
        }
        hasher.Add(chunk.data(), static_cast<size_t>(got));
    }
    // The stamp of what was read: an edit during the read shows in it.
    if (readWhole && ::fstat(fd, &info) == 0) {
        version.stamp = stampOf(info);
        version.print = hasher.Result();
    }
    ::close(fd);
    return version;
}

void FileFingerprints::Record(const std::filesystem::path& path, const Fingerprint& disk,
                              const Fingerprint& ours) {
    entries_[keyOf(path)] = {disk, ours};
}

FileStamp StampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return stampOf(info);
}

void FileFingerprints::Merge(const FileFingerprints& other) {
    for (const auto& [key, entry] : other.entries_) {
        entries_[key] = entry;
    }
}

const FileFingerprints::Entry* FileFingerprints::Find(const std::filesystem::path& path) const {
    const auto found = entries_.find(keyOf(path));
    return found == entries_.end() ? nullptr : &found->second;
}

SaveResult WriteRecorded(const std::filesystem::path& target, const std::string& bytes,
                         FileFingerprints* prints) {
    if (auto failure = WriteFileAtomically(target, bytes)) {
        return SaveResult::failed(*failure);
    }
    if (prints != nullptr) {
        prints->RecordWritten(target, FingerprintOf(bytes));
    }
    return {};
}

} // namespace varlo
