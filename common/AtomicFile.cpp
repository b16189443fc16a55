/*
 * Replaces files so that a reader sees the whole old content or the whole new content. Create
 * opens an exclusive temporary beside the target, named target + marker + pid + "-" + eight
 * letters; Write fills it; Commit or CommitExchanging syncs it, closes it, renames it onto the
 * target and syncs the folder. On failure, fail records the errno in error_ and Abandon closes and
 * unlinks the temporary. ParseTemporaryName reads that naming back, so RemoveStaleTemporaries can
 * delete leftovers. KeepAsBad, KeepCopyBeside and MoveBeside set files aside under numbered names
 * that never replace an existing file.
 */
#include "common/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varlo {

namespace {

// The directory is fsynced so the rename itself reaches the disk. An empty parent path means the
// current directory. If the folder cannot be opened, the sync is simply left out.
void syncFolder(const std::filesystem::path& folder) {
    const int dirFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// 62 letters; randomSuffix picks one per random byte by modulo.
constexpr std::string_view kRandomLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kRandomLength = 8;
// Earlier versions named their temporaries "<name>.tmp-XXXXXX" (mkstemp, no pid).
constexpr size_t kOldRandomLength = 6;

// Empty text never counts as all letters, so an empty pid or suffix fails.
bool allOf(std::string_view text, std::string_view letters) {
    return !text.empty() && text.find_first_not_of(letters) == std::string_view::npos;
}

} // namespace

// The name is split at the last marker, and the text before it, which must not be empty, is the
// target. What follows is either six letters with no dash (pid -1) or PID-LETTERS. The pid has 1
// to 9 digits with no leading zero, so strtol's result fits a long, and the letters number exactly
// eight. With marker M, "cfg" + M + "1234-abcdEFGH" gives target "cfg" and pid 1234.
std::optional<TemporaryName> ParseTemporaryName(std::string_view name) {
    const size_t marker = name.rfind(kTemporaryMarker);
    if (marker == std::string_view::npos || marker == 0) {
        return std::nullopt;
    }
    const std::string_view target = name.substr(0, marker);
    const std::string_view rest = name.substr(marker + std::strlen(kTemporaryMarker));
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) {
        if (rest.size() == kOldRandomLength && allOf(rest, kRandomLetters)) {
            return TemporaryName{std::string(target), -1};
        }
        return std::nullopt;
    }
    const std::string_view pid = rest.substr(0, dash);
    const std::string_view random = rest.substr(dash + 1);
    if (pid.size() > 9 || !allOf(pid, "0123456789") || pid.front() == '0' ||
        random.size() != kRandomLength || !allOf(random, kRandomLetters)) {
        return std::nullopt;
    }
    return TemporaryName{std::string(target), std::strtol(std::string(pid).c_str(), nullptr, 10)};
}

namespace {

std::string randomSuffix() {
    unsigned char bytes[kRandomLength] = {};
    // sizeof bytes is 8, the size of uint64_t, so the clock value fills the whole buffer.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Only uniqueness matters here; O_EXCL catches a clash.
        const auto now =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::memcpy(bytes, &now, sizeof bytes);
    }
    std::string suffix;
    for (unsigned char byte : bytes) {
        // Each byte picks index byte % 62, so byte 70 picks index 8, the letter 'i'.
        suffix.push_back(kRandomLetters[byte % kRandomLetters.size()]);
    }
    return suffix;
}

// On failure, errno is left from the failing call. EEXIST means the name is taken, which
// keepNumbered reads to try the next number.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // Filesystems without RENAME_NOREPLACE: a hard link fails just the same when the name exists.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

} // namespace

// The result is "cannot WHAT PATH", then ": " and the strerror text when error is nonzero.
std::string FileFailure::describe(const char* what) const {
    std::string text = std::string("cannot ") + what + " " + path.string();
    if (error != 0) {
        text += ": ";
        text += std::strerror(error);
    }
    return text;
}

// Only the first error is kept, and an error of 0 is stored as EIO, so a failed object never
// reports 0. The temporary is then abandoned.
bool AtomicFile::fail(int error) {
    if (error_ == 0) {
        error_ = error != 0 ? error : EIO;
    }
    Abandon();
    return false;
}

// Any earlier temporary is abandoned first, so one object can be reused. An empty path, or a path
// with no file name, gives EINVAL. stat follows links, so an existing target must resolve to a
// regular file: a directory gives EISDIR and anything else EINVAL. Up to 16 names are tried, only
// EEXIST leads to a retry, and 16 clashes end with EEXIST.
bool AtomicFile::Create(const std::filesystem::path& target) {
    Abandon();
    error_ = 0;
    target_ = target;
    if (target.empty() || !target.has_filename()) {
        error_ = EINVAL;
        return false;
    }
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        error_ = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path candidate = target;
        candidate +=
            std::string(kTemporaryMarker) + std::to_string(::getpid()) + "-" + randomSuffix();
        // Created with the replaced file's mode, so it is never readable by more people than
        // that file; the umask can only narrow it, and fchmod then widens it back (never the
        // other way round).
        const mode_t mode = replacing ? existing.st_mode & 0777 : 0666;
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            error_ = errno;
            return false;
        }
        fd_ = fd;
        temporary_ = candidate;
        if (replacing) {
            ::fchmod(fd_, existing.st_mode & 07777);
        }
        return true;
    }
    error_ = EEXIST;
    return false;
}

// Partial writes are continued and EINTR is retried. Any other error abandons the temporary, so
// Create must run again before further writes. With nothing open, it returns false without
// touching error_.
bool AtomicFile::Write(const void* data, size_t size) {
    if (fd_ < 0) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The data is synced before the rename makes it visible. fd_ is cleared before close, so a failed
// close is never closed twice by Abandon. A failed close or rename unlinks the temporary and
// overwrites error_ with that errno.
bool AtomicFile::Commit() {
    if (fd_ < 0) {
        return false;
    }
    if (::fdatasync(fd_) != 0) {
        return fail(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        error_ = error;
        return false;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        error_ = error;
        return false;
    }
    temporary_.clear();
    syncFolder(target_.parent_path());
    return true;
}

// Like Commit, but the old target survives: RENAME_EXCHANGE swaps the two files, so the previous
// content ends up under the temporary name, which is returned in displaced. With no old file, it
// returns true and leaves displaced empty.
bool AtomicFile::CommitExchanging(std::filesystem::path& displaced) {
    displaced.clear();
    if (fd_ < 0) {
        return false;
    }
    if (::fdatasync(fd_) != 0) {
        return fail(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail(errno);
    }
    const char* from = temporary_.c_str();
    const char* to = target_.c_str();
    bool placed = false;
    // The target can vanish before the exchange (ENOENT) and reappear before the no-replace rename
    // (EEXIST); each such race costs one of 8 rounds, and after that the call fails with EEXIST.
    // Where renameat2 flags are unsupported, a plain rename replaces the target and displaced
    // stays empty.
    for (int attempt = 0; attempt < 8 && !placed; ++attempt) {
        if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
            displaced = temporary_;
            placed = true;
        } else if (errno == ENOENT) {
            // No file to exchange with: ours goes in, unless one appeared meanwhile.
            placed = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
            if (!placed && (errno == EINVAL || errno == ENOSYS)) {
                if (::rename(from, to) != 0) {
                    return fail(errno);
                }
                placed = true;
            } else if (!placed && errno != EEXIST) {
                return fail(errno);
            }
        } else if (errno == EINVAL || errno == ENOSYS) {
            if (::rename(from, to) != 0) {
                return fail(errno);
            }
            placed = true;
        } else {
            return fail(errno);
        }
    }
    if (!placed) {
        return fail(EEXIST);
    }
    temporary_.clear(); // renamed, or the displaced file, which is the caller's now
    syncFolder(target_.parent_path());
    return true;
}

// A second call finds fd_ at -1 and the temporary empty, and does nothing.
void AtomicFile::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

// The || chain stops at the first failing step, and failure() describes it. Success gives nullopt.
std::optional<FileFailure> WriteFileAtomically(const std::filesystem::path& target,
                                               const std::string& bytes) {
    AtomicFile file;
    if (!file.Create(target) || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        return file.failure();
    }
    return std::nullopt;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds maxAge,
                           std::string_view onlyFor) {
    // An empty onlyFor matches every target.
    return RemoveStaleTemporaries(folder, maxAge, [onlyFor](std::string_view target) {
        return onlyFor.empty() || target == onlyFor;
    });
}

// An unreadable folder gives 0. Entries are skipped unless they parse as temporaries, belong to
// ours, and are regular files that are not symlinks. The owner counts as gone when the name has no
// pid, or when kill(pid, 0) fails with ESRCH; EPERM means the process exists, so its file stays
// until it is older than maxAge. If the file time cannot be read, only a gone owner allows
// removal.
int RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds maxAge,
                           const std::function<bool(std::string_view target)>& ours) {
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return 0;
    }
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : it) {
        const std::optional<TemporaryName> temporary =
            ParseTemporaryName(entry.path().filename().string());
        if (!temporary || !ours(temporary->target) || !entry.is_regular_file(error) ||
            entry.is_symlink(error)) {
            continue;
        }
        const long pid = temporary->pid;
        const bool ownerGone =
            pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        const auto modified = entry.last_write_time(error);
        const bool old = !error && now - modified > maxAge;
        if ((ownerGone || old) && std::filesystem::remove(entry.path(), error)) {
            ++removed;
        }
    }
    return removed;
}

namespace {

// Tries "<name><suffix>", then "<name><suffix>.2", ... until `place` does not find the name
// taken; `path` is the file kept.
template <typename Place>
std::optional<std::filesystem::path> keepNumbered(const std::filesystem::path& path,
                                                  const std::filesystem::path& name,
                                                  const std::string& suffix, Place place) {
    // Only regular files are kept. The first name is name + suffix, then suffix.2 up to
    // suffix.9999, so with ".bad" taken, "a.conf" goes to "a.conf.bad.2". Only EEXIST from place
    // leads to the next number; any other errno stops the search.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    for (int number = 1; number < 10000; ++number) {
        std::filesystem::path copy = name;
        copy += number == 1 ? suffix : suffix + "." + std::to_string(number);
        if (place(copy)) {
            syncFolder(path.parent_path());
            return copy;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A copy under a name nobody has: written to a temporary, then renamed without replacing.
bool copyNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                   uint64_t limit) {
    std::string bytes;
    mode_t mode = 0600;
    {
        // O_NONBLOCK keeps the open from waiting when the path is a FIFO. The whole file is read
        // into memory, so copyLimit bounds that memory. Without an fstat mode, the copy is created
        // with 0600.
        const int fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0) {
            mode = info.st_mode & 0777;
        }
        // Never a copy of what no file of the program can be: it is not read at all.
        if (static_cast<uint64_t>(info.st_size) > limit) {
            ::close(fd);
            errno = EFBIG;
            return false;
        }
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                const int error = got < 0 ? errno : 0;
                ::close(fd);
                if (error != 0) {
                    errno = error;
                    return false;
                }
                break;
            }
            bytes.append(chunk, static_cast<size_t>(got));
        }
    }
    std::filesystem::path temporary = to;
    temporary += std::string(kTemporaryMarker) + std::to_string(::getpid()) + "-" + randomSuffix();
    // The copy is readable by nobody the original kept out.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = error;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    const bool flushed = ::fdatasync(fd) == 0;
    ::close(fd);
    // errno is restored after the unlink, so keepNumbered still sees EEXIST from a taken name and
    // tries the next number.
    if (!flushed || !renameNoReplace(temporary, to)) {
        const int error = flushed ? errno : EIO;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    return true;
}

} // namespace

// The file itself is renamed away to .bad, .bad.2 and so on. It gives nullopt if the path is not a
// regular file or the rename fails for any reason other than a taken name.
std::optional<std::filesystem::path> KeepAsBad(const std::filesystem::path& path) {
    return keepNumbered(path, path, ".bad", [&path](const std::filesystem::path& bad) {
        return renameNoReplace(path, bad);
    });
}

std::optional<std::filesystem::path> KeepCopyBeside(const std::filesystem::path& path,
                                                    const std::string& suffix, uint64_t copyLimit) {
    // A hard link is tried first, which copies no bytes. EEXIST goes straight back so the next
    // number is tried. Other link errors fall back to a byte copy of at most copyLimit bytes.
    return keepNumbered(path, path, suffix, [&path, copyLimit](const std::filesystem::path& copy) {
        if (::link(path.c_str(), copy.c_str()) == 0) {
            return true;
        }
        // Filesystems without hard links (EPERM on FAT, for one) get a copy of the bytes.
        return errno != EEXIST && copyNoReplace(path, copy, copyLimit);
    });
}

std::optional<std::filesystem::path> MoveBeside(const std::filesystem::path& from,
                                                const std::filesystem::path& target,
                                                const std::string& suffix) {
    // from must be a regular file, but the numbered names start from target, so the file lands
    // beside target: target "p.json" with suffix ".old" gives "p.json.old".
    return keepNumbered(from, target, suffix, [&from](const std::filesystem::path& kept) {
        return renameNoReplace(from, kept);
    });
}

} // namespace varlo
