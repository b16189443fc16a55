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

// A multiply-and-fold hash over 64-bit words (a library of thousands of macros is megabytes, and
// a byte at a time was the larger part of reading it), fed in pieces of any size.
class FingerprintHasher {
public:
    void Add(const void* data, size_t size);
    Fingerprint Result() const;

private:
    static uint64_t mix(uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        return hash ^ (hash >> 32);
    }

    uint64_t hash_ = 0xCBF29CE484222325ULL;
    uint64_t size_ = 0;
    uint64_t pending_ = 0; // the bytes of an unfinished word, first byte lowest
    unsigned pendingBytes_ = 0;
};

Fingerprint FingerprintOf(std::string_view bytes);
inline constexpr uint64_t kAnySize = UINT64_MAX;
// What is at `path` now: Absent() when there is no file; nothing when it cannot be read, is no
// regular file or is longer than `limit` bytes (then nothing of it is read).
std::optional<Fingerprint> FingerprintOfFile(const std::filesystem::path& path,
                                             uint64_t limit = kAnySize);

// Identifies one version of a file: an atomic write makes a new inode, an edit in place a new
// size or time.
struct FileStamp {
    bool present = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::filesystem::path& path);

// One version of a file as a save checks it: its bytes' fingerprint (when it could be read) and
// its stamp once they were read.
struct FileVersion {
    std::optional<Fingerprint> print;
    FileStamp stamp;
    bool notAFile = false; // a folder, a FIFO, a device: nothing of it is read
};
FileVersion VersionOfFile(const std::filesystem::path& path, uint64_t limit = kAnySize);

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
    // What another set recorded (a loader's, kept apart while it ran) replaces ours.
    void Merge(const FileFingerprints& other);

private:
    std::map<std::string, Entry> entries_;
};

// Writes `bytes` to `target` atomically and, when that worked and `prints` is given, records it.
SaveResult WriteRecorded(const std::filesystem::path& target, const std::string& bytes,
                         FileFingerprints* prints);

} // namespace varlo
