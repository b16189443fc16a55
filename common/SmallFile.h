// Reading a small UTF-8 file of the program (varlo.conf, the autostart entry) whole, as the
// text files are read: never blocking on a FIFO, only a regular file, and no more than a limit,
// so a link to /dev/zero or a huge file cannot grow the process.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace varlo {

struct SmallFile {
    std::string bytes;
    // 0 when read; ENOENT: no file; EINVAL: not a regular file; EFBIG: longer than the limit.
    int error = 0;
    bool read() const { return error == 0; }
};

SmallFile ReadSmallFile(const std::filesystem::path& path, size_t limit);

} // namespace varlo
