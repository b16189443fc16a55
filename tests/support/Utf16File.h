// Raw file access for tests: what is on disk, byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace varlo::test {

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);
// FF FE then UTF-16LE of `utf8`.
std::string utf16File(const std::string& utf8, bool withMark = true);
// Writes the lines (each followed by "\n") as a UTF-16LE file with its mark.
void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines);
// The file's lines (UTF-8), split at "\n"; the mark is checked and dropped.
std::vector<std::string> readLines(const std::filesystem::path& path);
// The shipped language files of the source tree.
std::filesystem::path sourceResources();

} // namespace varlo::test
