// The one class every text file of the system goes through: UTF-16LE with a byte-order mark,
// single line feeds, no line-end translation.
//
// Writes are atomic (AtomicFile): the text goes to a temporary file in the target's folder, which
// replaces the target only when everything was written and flushed. A read or write error never
// throws; it marks the file as failed and ends the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AtomicFile.h"
#include "common/FileFingerprints.h"

namespace varlo {

class CStdioFileEx {
public:
    static constexpr uint32_t modeWrite = 0x0001;
    static constexpr uint32_t modeReadWrite = 0x0002;
    static constexpr uint32_t modeCreate = 0x1000;
    static constexpr uint32_t typeText = 0x4000;
    static constexpr uint32_t typeBinary = 0x8000;
    static constexpr uint32_t modeUnicode = 0x100000;
    // With the read flags: a file an editor saved in another encoding (UTF-16BE, UTF-8, no
    // byte-order mark) or with CR LF line ends reads as the same lines.
    static constexpr uint32_t modeAnyEncoding = 0x200000;

    // The two combinations the system uses.
    static constexpr uint32_t kReadFlags = modeUnicode | typeBinary | modeReadWrite;
    static constexpr uint32_t kWriteFlags = modeUnicode | typeBinary | modeCreate | modeWrite;
    static constexpr uint64_t kNoLimit = UINT64_MAX;

    CStdioFileEx() = default;
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx&) = delete;
    CStdioFileEx& operator=(const CStdioFileEx&) = delete;

    // Only the Unicode mode is supported; flags without modeUnicode fail. With modeCreate the
    // file is (re)written through a temporary file; otherwise an existing regular file is read,
    // and one longer than `limit` bytes is refused before anything of it is read (EFBIG).
    bool Open(const std::filesystem::path& path, uint32_t flags, uint64_t limit = kNoLimit);
    // Reads lines from bytes in memory as if they were a file (parsers are fuzzed this way).
    void OpenBuffer(std::vector<unsigned char> bytes);
    // Writes go to memory instead of a file; Close() ends them and TakeOutput() returns them.
    void OpenMemoryOutput();
    std::string TakeOutput() { return std::move(memoryOutput_); }

    // A longer line keeps its first kLineLimit units; the rest is read (and fingerprinted) but
    // dropped, so one huge line cannot grow the process. No field of any file comes near it.
    static constexpr size_t kLineLimit = size_t{1} << 20;

    // The next line without its final line feed (a lone line feed stays "\n"); true when the
    // line is not empty. The first two bytes of the file are skipped as the byte-order mark.
    bool ReadString(std::u16string& line);

    // Writes the text unchanged; the first write puts FF FE in front of it.
    bool WriteString(std::u16string_view text);

    // Ends the file; for a write, replaces the target. False when anything failed.
    bool Close();

    // While reading: reads what is left and returns the fingerprint of the whole file.
    Fingerprint FingerprintToEnd();

    bool isOpen() const { return fd_ >= 0 || memory_ || toMemory_ || output_.isOpen(); }
    // A read or write error happened; the caller treats the file as unreadable/unwritten.
    bool failed() const { return failed_; }
    // The size of the file opened for reading (also of one refused as too large).
    uint64_t size() const { return size_; }
    // The file and errno of the first failure (also of a failed Open).
    FileFailure failure() const { return {path_, error_}; }

private:
    bool fillBuffer();
    bool flushBuffer();
    void failWith(int error);

    int fd_ = -1;
    bool memory_ = false;
    bool writing_ = false;
    bool toMemory_ = false;
    std::string memoryOutput_;
    FingerprintHasher readHash_;
    // The file's own bytes when they were decoded into the buffer (modeAnyEncoding).
    std::optional<Fingerprint> decodedFrom_;
    uint64_t size_ = 0;
    bool failed_ = false;
    int error_ = 0;
    uint64_t position_ = 0;
    std::filesystem::path path_;
    AtomicFile output_;
    std::vector<unsigned char> buffer_;
    size_t bufferPos_ = 0;
    size_t bufferEnd_ = 0;
    bool atEnd_ = false;
};

} // namespace varlo
