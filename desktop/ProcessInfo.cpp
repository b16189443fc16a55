#include "desktop/ProcessInfo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace varlo {

namespace {

// At most `limit` bytes of a /proc file (whose size says nothing), never blocking.
std::optional<std::string> readPrefix(const std::filesystem::path& path, size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::optional<ProcessIdentity> ProcProcessInfo::Identify(int pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::filesystem::path folder = root_ / std::to_string(pid);
    ProcessIdentity identity;
    identity.pid = pid;
    std::error_code error;
    // A process of another user has an unreadable exe; its command line still names it.
    identity.executable = std::filesystem::read_symlink(folder / "exe", error).string();
    // A program replaced on disk while it runs (an update) is still that program.
    constexpr std::string_view kDeleted = " (deleted)";
    if (identity.executable.ends_with(kDeleted)) {
        identity.executable.resize(identity.executable.size() - kDeleted.size());
    }
    const auto commandLine = readPrefix(folder / "cmdline", kCommandLineLimit);
    if (!commandLine) {
        return std::nullopt; // gone
    }
    size_t start = 0;
    while (start < commandLine->size() && identity.arguments.size() < kArgumentLimit) {
        size_t end = commandLine->find('\0', start);
        if (end == std::string::npos) {
            end = commandLine->size();
        }
        identity.arguments.emplace_back(*commandLine, start, end - start);
        start = end + 1;
    }
    if (identity.executable.empty() && identity.arguments.empty()) {
        return std::nullopt;
    }
    return identity;
}

std::string ProcProcessInfo::Resolve(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? std::string() : resolved.string();
}

} // namespace varlo
