// The exclusive lock of a data folder: whoever reads, changes and saves the folder's files holds
// it, so two programs never rewrite each other's changes. Waiting has a limit.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace varlo {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock, trying again until `limit` has passed. `meanwhile` runs between tries and
    // may stop the waiting by returning false (another owner appeared). On failure `error` says
    // why.
    bool Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds limit,
                 const std::function<bool()>& meanwhile = nullptr);
    bool held() const { return fd_ >= 0; }
    void Release();
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace varlo
