// Uncompressed 24-bit BMP files (the skins' frames) read without an image library: every size
// and offset the file gives is checked against its length before a pixel is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace varlo {

// Larger pictures are refused rather than allocated: frames are a few hundred pixels wide.
inline constexpr int32_t kMaxBmpSide = 8192;

struct BmpLayout {
    int width = 0;
    int height = 0;
    size_t pixelOffset = 0; // where the first stored row starts in the file
    size_t rowBytes = 0;    // a stored row with its padding to four bytes
    bool bottomUp = true;   // rows stored from the bottom one up (a positive height)
};

// The layout of an uncompressed 24-bit BMP whose rows all lie within `file`; nothing for any
// other file (another depth, compression, a core header, a size the file cannot hold).
std::optional<BmpLayout> ReadBmpLayout(std::span<const uint8_t> file);

// Writes the pixels as 0xFFRRGGBB words, row 0 at the top, `wordsPerRow` apart (at least the
// width); `out` holds layout.height rows. The layout must come from ReadBmpLayout(file).
void DecodeBmpPixels(std::span<const uint8_t> file, const BmpLayout& layout, uint32_t* out,
                     size_t wordsPerRow);

} // namespace varlo
