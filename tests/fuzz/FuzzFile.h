// Fuzz input as the text-file reader sees it: from memory (no disk at all), or, for the reader's
// own file path, as a file in a private scratch folder (tmpfs when there is one). Nothing is ever
// written outside the folder the target made.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/CStdioFileEx.h"

namespace varlo::fuzz {

inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::filesystem::path path = base / ("varlo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "config");
        return path;
    }();
    return folder;
}

inline void openInput(CStdioFileEx& file, const uint8_t* data, size_t size) {
    file.OpenBuffer(std::vector<unsigned char>(data, data + size));
}

inline std::filesystem::path writeInput(const char* name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = scratchFolder() / "config" / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace varlo::fuzz
