#include "common/BmpDecode.h"

namespace varlo {

namespace {
constexpr size_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 40; // BITMAPINFOHEADER; the later V4 and V5 ones extend it

uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
} // namespace

std::optional<BmpLayout> ReadBmpLayout(std::span<const uint8_t> file) {
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    const uint32_t offset = le32(file, 10);
    const uint32_t infoSize = le32(file, 14);
    const auto width = static_cast<int32_t>(le32(file, 18));
    const auto height = static_cast<int32_t>(le32(file, 22));
    const uint16_t planes = le16(file, 26);
    const uint16_t bits = le16(file, 28);
    const uint32_t compression = le32(file, 30);
    // The pixels follow the headers, never overlap them.
    if (infoSize < kInfoHeader || infoSize > file.size() - kFileHeader ||
        offset < kFileHeader + infoSize || planes != 1 || bits != 24 || compression != 0) {
        return std::nullopt;
    }
    // INT32_MIN has no positive counterpart: refused with every other height out of range.
    if (width <= 0 || width > kMaxBmpSide || height == 0 || height < -kMaxBmpSide ||
        height > kMaxBmpSide) {
        return std::nullopt;
    }
    BmpLayout layout;
    layout.width = width;
    layout.height = height > 0 ? height : -height;
    layout.bottomUp = height > 0;
    layout.pixelOffset = offset;
    layout.rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // The sides are bounded, so the product cannot overflow; the last row's padding may be
    // missing (some writers drop it), its pixels may not.
    const size_t last =
        layout.rowBytes * static_cast<size_t>(layout.height - 1) + static_cast<size_t>(width) * 3;
    if (layout.pixelOffset > file.size() || last > file.size() - layout.pixelOffset) {
        return std::nullopt;
    }
    return layout;
}

void DecodeBmpPixels(std::span<const uint8_t> file, const BmpLayout& layout, uint32_t* out,
                     size_t wordsPerRow) {
    for (int y = 0; y < layout.height; ++y) {
        const int stored = layout.bottomUp ? layout.height - 1 - y : y;
        const uint8_t* in =
            file.data() + layout.pixelOffset + layout.rowBytes * static_cast<size_t>(stored);
        uint32_t* row = out + wordsPerRow * static_cast<size_t>(y);
        for (int x = 0; x < layout.width; ++x, in += 3) {
            // Stored blue, green, red.
            row[x] = 0xFF000000U | static_cast<uint32_t>(in[2]) << 16 |
                     static_cast<uint32_t>(in[1]) << 8 | in[0];
        }
    }
}

} // namespace varlo
