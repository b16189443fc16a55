// What stands where the program expects one of its files, looked at before anything of it is
// read: nothing, a regular file within the size its kind can have, a longer one, or something
// that is no file at all (a FIFO, a folder, a device reached through a link).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace varlo {

struct FileCheck {
    enum class Kind { Missing, Regular, TooLarge, NotAFile };
    Kind kind = Kind::Missing;
    uint64_t size = 0;
    const char* what = "a file"; // "a FIFO", "a folder", ... for NotAFile

    bool usable() const { return kind == Kind::Missing || kind == Kind::Regular; }
};

FileCheck CheckFile(const std::filesystem::path& path, uint64_t limit);

// "8.0 GB", "64 MiB", "512 bytes": sizes for people.
std::string SizeText(uint64_t bytes);

// "/x/config.ini is a FIFO, not a file: Varlo can neither read nor replace it; move it away or
// delete it, then start again (nothing was changed)"
std::string DescribeNotAFile(const std::filesystem::path& path, const FileCheck& check);
// "/x/default0.psf is 8.0 GB, more than a profile file can be (8 MiB)"
std::string DescribeTooLarge(const std::filesystem::path& path, const FileCheck& check,
                             const char* kind, uint64_t limit);

} // namespace varlo
