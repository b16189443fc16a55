#include "common/FileFingerprints.h"

#include <cerrno>

#include "common/CStdioFileEx.h"

namespace varlo {

namespace {
std::string keyOf(const std::filesystem::path& path) {
    return path.lexically_normal().string();
}
} // namespace

void FingerprintHasher::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = hash_;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ULL;
    }
    hash_ = hash;
    size_ += size;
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
