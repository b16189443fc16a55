/*
 * Checks ReadBmpLayout and DecodeBmpPixels on uncompressed 24-bit BMPs built in memory.
 * ReadBmpLayout validates the headers against the file's length and yields a layout only if every
 * row fits, and DecodeBmpPixels then writes pixels top row first as 0xAARRGGBB values. Bottom-up
 * files (positive height) and top-down files (negative height) must decode identically, and files
 * whose fields point outside the data must be refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/BmpDecode.h"

using namespace varlo;

namespace {
// A 24-bit BMP as writers lay it out: file header, BITMAPINFOHEADER, rows padded to four bytes;
// pixel (x, y) of the picture gets blue x, green y, red 0x80.
std::vector<uint8_t> bmp(int32_t width, int32_t height) {
    // A negative height marks rows stored top-down; the row count is its magnitude either way.
    const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
    // Rows are padded to a multiple of four bytes, e.g. width 1 gives 3 bytes, padded to 4, and
    // width 5 gives 15, padded to 16.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> file(54 + rowBytes * rows, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    // Offsets follow the BMP layout: file size at 2, pixel data offset at 10, header size 40 at
    // 14, width at 18, height at 22, one plane at 26, 24 bits a pixel at 28; compression at 30
    // stays 0.
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    for (size_t y = 0; y < rows; ++y) {
        // A positive height stores the picture's last row first, so picture row y sits at stored
        // row rows-1-y.
        const size_t stored = height > 0 ? rows - 1 - y : y;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            uint8_t* p = &file[54 + stored * rowBytes + x * 3];
            // Blue is x and green is y, so every pixel has a distinct value and a misplaced row or
            // column shows.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0x80;
        }
    }
    return file;
}

void put32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
    std::memcpy(&file[at], &v, 4); // little-endian machines only, as the project builds
}

std::vector<uint32_t> decode(const std::vector<uint8_t>& file, const BmpLayout& layout) {
    // The destination is passed its width as the row length, so decoded rows sit back to back.
    std::vector<uint32_t> pixels(static_cast<size_t>(layout.width * layout.height), 0);
    DecodeBmpPixels(file, layout, pixels.data(), static_cast<size_t>(layout.width));
    return pixels;
}
} // namespace

TEST(BmpDecode, RowsComeOutTopFirstWhicheverWayTheyAreStored) {
    // Widths 1..4 cover every padding (3, 2, 1, 0 bytes).
    for (int32_t width : {1, 2, 3, 4, 5}) {
        for (int32_t height : {3, -3}) {
            const std::vector<uint8_t> file = bmp(width, height);
            const std::optional<BmpLayout> layout = ReadBmpLayout(file);
            ASSERT_TRUE(layout) << width << "x" << height;
            EXPECT_EQ(layout->width, width);
            // The layout reports the height as positive whichever way the rows are stored.
            EXPECT_EQ(layout->height, 3);
            const std::vector<uint32_t> pixels = decode(file, *layout);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Blue x and green y land in the low bytes, red 0x80 above them, and the top
                    // byte is opaque 0xFF.
                    EXPECT_EQ(pixels[static_cast<size_t>(y * width + x)],
                              0xFF800000U | static_cast<uint32_t>(y) << 8 |
                                  static_cast<uint32_t>(x))
                        << width << "x" << height << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(BmpDecode, ALastRowWithoutItsPaddingIsStillRead) {
    std::vector<uint8_t> file = bmp(1, 2);
    // A 1-pixel row is 3 bytes plus 1 of padding, so dropping one byte removes only the last row's
    // padding.
    file.resize(file.size() - 1);
    EXPECT_TRUE(ReadBmpLayout(file));
}

// Every size and offset comes from the file: none may send a read past its end.
TEST(BmpDecode, FilesThatLieOrEndEarlyAreRefused) {
    struct Case {
        const char* what;
        size_t at; // 0: no field changed
        uint32_t value;
        size_t cut; // bytes dropped from the end
    };
    const Case cases[] = {
        {"one pixel byte missing", 0, 0, 4}, // the last row's 3 bytes of padding and one more
        {"nothing after the headers", 0, 0, 36},
        {"width larger than the rows", 18, 5, 0},
        {"width past the limit", 18, 8193, 0},
        {"negative width", 18, 0xFFFFFFFFU, 0},
        {"zero width", 18, 0, 0},
        {"height larger than the rows", 22, 4, 0},
        {"zero height", 22, 0, 0},
        {"the most negative height", 22, 0x80000000U, 0},
        {"height past the limit", 22, 0xFFFFDFFFU, 0},
        {"pixels past the end", 10, 1000, 0},
        {"pixels at the far end of the offsets", 10, 0xFFFFFFFFU, 0},
        {"pixels inside the headers", 10, 20, 0},
        {"core header", 14, 12, 0},
        {"header longer than the file", 14, 0xFFFFFFF0U, 0},
        {"two planes", 26, 2, 0},
        {"32 bits a pixel", 28, 32, 0},
        {"8 bits a pixel", 28, 8, 0},
        {"run-length compressed", 30, 1, 0},
        {"bit fields", 30, 3, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = bmp(3, 3); // rows of 12 bytes
        // Planes and bit depth are two-byte fields; a four-byte write would also overwrite the
        // field after them.
        if (c.at == 26 || c.at == 28) {
            file[c.at] = static_cast<uint8_t>(c.value);
            file[c.at + 1] = 0;
        } else if (c.at != 0) {
            put32(file, c.at, c.value);
        }
        // With rows of 12 bytes, cutting 4 removes the last row's 3 padding bytes and one pixel
        // byte, and cutting 36 leaves the 54 header bytes alone.
        file.resize(file.size() - c.cut);
        EXPECT_FALSE(ReadBmpLayout(file)) << c.what;
    }
    std::vector<uint8_t> headersOnly = bmp(3, 3);
    // 53 bytes is one short of the two headers, so even the fields cannot all be read.
    headersOnly.resize(53);
    EXPECT_FALSE(ReadBmpLayout(headersOnly)) << "headers cut short";
    std::vector<uint8_t> notBmp = bmp(3, 3);
    notBmp[1] = 'A';
    EXPECT_FALSE(ReadBmpLayout(notBmp)) << "not a BMP";
    EXPECT_FALSE(ReadBmpLayout({})) << "empty";
}
