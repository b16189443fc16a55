#include "common/FileFingerprints.h"

#include <cerrno>
#include <cstring>
#include <endian.h>
#include <sys/stat.h>

#include "common/CStdioFileEx.h"

namespace varlo {

namespace {
std::string keyOf(const std::filesystem::path& path) {
    return path.lexically_normal().string();
}
} // namespace

void FingerprintHasher::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_ += size;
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
        hash = mix(hash, pending_ | (uint64_t{1} << (8 * pendingBytes_)));
    }
    return {true, size_, mix(hash, size_)};
}

Fingerprint FingerprintOf(std::string_view bytes) {
    FingerprintHasher hasher;
    hasher.Add(bytes.data(), bytes.size());
    return hasher.Result();
}

std::optional<Fingerprint> FingerprintOfFile(const std::filesystem::path& path) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::kReadFlags)) {
        if (file.failure().error == ENOENT) {
            return Fingerprint::Absent();
        }
        return std::nullopt;
    }
    const Fingerprint print = file.FingerprintToEnd();
    if (file.failed()) {
        return std::nullopt;
    }
    return print;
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
    return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<uint64_t>(info.st_size),
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FileFingerprints::DiskState FileFingerprints::Stamps() const {
    DiskState stamps;
    for (const auto& [path, entry] : entries_) {
        stamps.emplace(path, StampOf(path));
    }
    return stamps;
}

void FileFingerprints::AdoptChangedSince(const DiskState& before) {
    for (auto& [path, entry] : entries_) {
        const auto earlier = before.find(path);
        if (earlier != before.end() && StampOf(path) == earlier->second) {
            continue;
        }
        if (const std::optional<Fingerprint> now = FingerprintOfFile(path);
            now && !(*now == entry.disk)) {
            entry = {*now, *now};
        }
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
