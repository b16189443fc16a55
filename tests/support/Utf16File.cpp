/*
 * Test helpers that read and write files as raw bytes, and convert between UTF-8 strings and
 * little-endian UTF-16 text led by an FF FE mark. utf16File builds the bytes, writeLines joins the
 * lines with newlines and writes them through writeBytes, and readLines reverses that path: it
 * checks the mark with gtest expectations, then splits the text at newlines.
 */
#include "support/Utf16File.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "common/Utf16.h"

namespace varlo::test {

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string utf16File(const std::string& utf8, bool withMark) {
    std::string bytes = withMark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t unit : fromUtf8(utf8)) {
        // Low byte first: the unit 0x00E9 becomes the bytes E9 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    writeBytes(path, utf16File(text));
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    const std::string bytes = readBytes(path);
    // These are EXPECT, not ASSERT: a short or unmarked file records a failure, and the function
    // still returns whatever lines follow the first two bytes.
    EXPECT_GE(bytes.size(), 2U);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << path;
    std::u16string text;
    // Pairs bytes starting after the mark; a trailing odd byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline yields no empty last line. For example, writeLines({"a","b"}) gives
    // "a\nb\n": the ends found are 1 and 3, start becomes 4, which equals the size, and the read
    // returns exactly {"a","b"}.
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            lines.push_back(toUtf8(text.substr(start)));
            break;
        }
        lines.push_back(toUtf8(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::filesystem::path sourceResources() {
    // VARLO_TEST_RESOURCES overrides the default relative folder "resources", which resolves
    // against the current working directory.
    const char* env = std::getenv("VARLO_TEST_RESOURCES");
    return env != nullptr ? std::filesystem::path(env) : std::filesystem::path("resources");
}

} // namespace varlo::test
