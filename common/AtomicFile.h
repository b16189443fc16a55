// The one way any file of the program is written: a uniquely named temporary file beside the
// target, which replaces the target only when everything was written and flushed. A crash at
// any moment leaves the old file or the new one, never a mix, and never a file reached through
// a name someone else prepared.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varlo {

// A file that could not be read or written, and why (errno).
struct FileFailure {
    std::filesystem::path path;
    int error = 0;
    // "cannot write /home/u/.config/.../config.ini: Permission denied"
    std::string describe(const char* what = "write") const;
};

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { Abandon(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates "<target>.tmp-<pid>-<random>" with O_EXCL and no symlink following. A new file
    // gets 0666 less the umask (the kernel applies it); a replaced file keeps its permissions,
    // and the temporary is created with them (never wider in between).
    bool Create(const std::filesystem::path& target);
    bool Write(const void* data, size_t size);
    // Flushes to disk, renames over the target and syncs the folder.
    bool Commit();
    // The same, exchanging the two names: what the target was at that moment is left at
    // `displaced` (a temporary's name, empty when there was no file), for the caller to compare
    // with what it last saw there and to keep or remove. Where the filesystem cannot exchange
    // names the target is replaced unseen, as Commit does.
    bool CommitExchanging(std::filesystem::path& displaced);
    // Drops the temporary file; the target stays as it was.
    void Abandon();

    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& target() const { return target_; }
    // errno of the first failure, 0 when none.
    int error() const { return error_; }
    FileFailure failure() const { return {target_, error_}; }

private:
    bool fail(int error);

    int fd_ = -1;
    int error_ = 0;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

// Writes bytes to `target` through an AtomicFile.
std::optional<FileFailure> WriteFileAtomically(const std::filesystem::path& target,
                                               const std::string& bytes);

// The marker inside every temporary name; nothing else of the program contains it.
inline constexpr const char* kTemporaryMarker = ".tmp-";

// A name of exactly the form the program gives its temporaries, "<target>.tmp-<pid>-<8 letters
// or digits>" (or an earlier version's "<target>.tmp-<6 letters or digits>", pid -1). A user's
// "thesis.tmp-draft.txt" is none.
struct TemporaryName {
    std::string target;
    long pid = -1;
};
std::optional<TemporaryName> ParseTemporaryName(std::string_view name);

// Removes the temporaries a killed save left in `folder`: those of processes that no longer run,
// and any older than `maxAge`; with `onlyFor`, only those of that target name (a folder other
// programs write to as well). Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds maxAge,
                           std::string_view onlyFor = {});
// The same for the temporaries whose target name `ours` accepts (the program's own files, in a
// folder the user keeps other files in too).
int RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds maxAge,
                           const std::function<bool(std::string_view target)>& ours);

// Renames a damaged file to "<name>.bad", or "<name>.bad.2", ".bad.3", ... when older copies
// exist: a copy never replaces another. Returns the name it was kept under.
std::optional<std::filesystem::path> KeepAsBad(const std::filesystem::path& path);

// Keeps a copy of `path` as "<name><suffix>", or "<name><suffix>.2", ".3", ... in the same way,
// and leaves `path` in place (the copy is a second link to the same bytes where the filesystem
// allows). Returns the copy's name.
std::optional<std::filesystem::path> KeepCopyBeside(const std::filesystem::path& path,
                                                    const std::string& suffix,
                                                    uint64_t copyLimit = UINT64_MAX);
// Moves `from` to "<target><suffix>", "<target><suffix>.2", ... in the same way.
std::optional<std::filesystem::path> MoveBeside(const std::filesystem::path& from,
                                                const std::filesystem::path& target,
                                                const std::string& suffix);

} // namespace varlo
