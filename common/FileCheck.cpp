/*
 * CheckFile classifies a path before it is opened; SizeText and the Describe functions turn the
 * result into messages. stat follows links, so a link to a regular file counts as one, and a
 * failed stat returns the default FileCheck.
 */
#include "common/FileCheck.h"

#include <cstdio>
#include <sys/stat.h>

namespace varlo {

FileCheck CheckFile(const std::filesystem::path& path, uint64_t limit) {
    FileCheck check;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return check; // missing, or a link that leads nowhere
    }
    check.size = static_cast<uint64_t>(info.st_size);
    if (S_ISREG(info.st_mode)) {
        // Only a size strictly above the limit is TooLarge; exactly the limit is still Regular.
        check.kind = check.size > limit ? FileCheck::Kind::TooLarge : FileCheck::Kind::Regular;
        return check;
    }
    check.kind = FileCheck::Kind::NotAFile;
    check.what = S_ISFIFO(info.st_mode)                           ? "a FIFO"
                 : S_ISDIR(info.st_mode)                          ? "a folder"
                 : S_ISSOCK(info.st_mode)                         ? "a socket"
                 : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                  : "something other than a file";
    return check;
}

std::string SizeText(uint64_t bytes) {
    static constexpr const char* kDecimal[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    // Powers of two read as such ("64 MiB"); anything else in decimal units, one decimal.
    if ((bytes & (bytes - 1)) == 0) {
        static constexpr const char* kBinary[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
        int unit = -1;
        // unit stops at 5 (EiB); the largest power of two, 2^63, reads "8 EiB".
        for (; bytes >= 1024 && unit < 5; bytes /= 1024) {
            ++unit;
        }
        return std::to_string(bytes) + " " + kBinary[unit];
    }
    double value = static_cast<double>(bytes);
    int unit = -1;
    // bytes is at least 1000 here, so the loop runs at least once and unit is never -1; 1500 gives
    // "1.5 kB".
    for (; value >= 1000 && unit < 5; value /= 1000) {
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kDecimal[unit]);
    return text;
}

std::string DescribeNotAFile(const std::filesystem::path& path, const FileCheck& check) {
    return path.string() + " is " + check.what +
           ", not a file: Varlo can neither read nor replace it; move it away or delete it, "
           "then start again (nothing was changed)";
}

std::string DescribeTooLarge(const std::filesystem::path& path, const FileCheck& check,
                             const char* kind, uint64_t limit) {
    return path.string() + " is " + SizeText(check.size) + ", more than " + kind + " can be (" +
           SizeText(limit) + "), and was not read";
}

} // namespace varlo
