// A fresh folder per test, removed afterwards.
#pragma once

#include <filesystem>

namespace varlo::test {

// The object owns its folder; copying is deleted and no move is declared, so one folder is never
// removed twice.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Lets a test write folder / "name" to get a path inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

} // namespace varlo::test
