// What the system tells of a running process (its executable and command line) and where a
// path leads; behind an interface so that the focus-following logic is tested without real
// processes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "desktop/ProgramMatch.h"

namespace varlo {

class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;
    // Nothing when the process is gone or not readable.
    virtual std::optional<ProcessIdentity> Identify(int pid) = 0;
    // `path` with its links followed; empty when it leads nowhere.
    virtual std::string Resolve(const std::string& path) = 0;
};

// Reads /proc (or a folder laid out like it, for tests).
class ProcProcessInfo : public ProcessInfo {
public:
    explicit ProcProcessInfo(std::filesystem::path root = "/proc") : root_(std::move(root)) {}
    std::optional<ProcessIdentity> Identify(int pid) override;
    std::string Resolve(const std::string& path) override;

    // The part of a command line that is read; a program's name is at its start.
    static constexpr size_t kCommandLineLimit = 16 * 1024;
    static constexpr size_t kArgumentLimit = 64;

private:
    std::filesystem::path root_;
};

} // namespace varlo
