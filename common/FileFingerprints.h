// What the program last read from or wrote to each of its files, so that a save can tell a file
// another program changed meanwhile from one that is still as the program left it. A 64-bit
// hash of the bytes and their count: modification times have a coarse grain and miss edits
// made within the same second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/SaveResult.h"

namespace varlo {

struct Fingerprint {
    bool present = true; // false: there was no file
    uint64_t size = 0;
    uint64_t hash = 0;

    bool operator==(const Fingerprint&) const = default;
    static Fingerprint Absent() { return {false, 0, 0}; }
};

// FNV-1a over the bytes, fed in pieces of any size.
class FingerprintHasher {
public:
    void Add(const void* data, size_t size);
    Fingerprint Result() const { return {true, size_, hash_}; }

private:
    uint64_t hash_ = 14695981039346656037ULL;
    uint64_t size_ = 0;
};

Fingerprint FingerprintOf(std::string_view bytes);
// What is at `path` now: Absent() when there is no file; nothing when it cannot be read.
std::optional<Fingerprint> FingerprintOfFile(const std::filesystem::path& path);

class FileFingerprints {
public:
    struct Entry {
        Fingerprint disk; // the bytes last read or written
        Fingerprint ours; // the program's own copy, written out, at that moment
    };

    // After a read: what the file held, and how the program's copy of it would be written
    // (a file written by another tool may be laid out differently, yet hold the same values).
    void Record(const std::filesystem::path& path, const Fingerprint& disk,
                const Fingerprint& ours);
    // After a write: the file holds exactly the program's copy.
    void RecordWritten(const std::filesystem::path& path, const Fingerprint& written) {
        Record(path, written, written);
    }
    const Entry* Find(const std::filesystem::path& path) const;
    void Clear() { entries_.clear(); }

private:
    std::map<std::string, Entry> entries_;
};

// Writes `bytes` to `target` atomically and, when that worked and `prints` is given, records it.
SaveResult WriteRecorded(const std::filesystem::path& target, const std::string& bytes,
                         FileFingerprints* prints);

} // namespace varlo
