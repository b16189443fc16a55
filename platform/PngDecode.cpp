#include "platform/PngDecode.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace varlo {

namespace {

// A palette file's indices and palette (at most 256 entries, so one byte per pixel).
QImage FinishIndexed(png_image& png) {
    png.format =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA_COLORMAP : PNG_FORMAT_ARGB_COLORMAP;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height),
                 QImage::Format_Indexed8);
    std::array<QRgb, 256> colormap{};
    if (image.isNull() || png.colormap_entries > colormap.size() ||
        png_image_finish_read(&png, nullptr, image.bits(),
                              static_cast<png_int_32>(image.bytesPerLine()),
                              colormap.data()) == 0) {
        png_image_free(&png);
        return {};
    }
    // Each entry is one 32-bit word laid out as QRgb (unpremultiplied, as a colour table is).
    QList<QRgb> table(colormap.begin(),
                      colormap.begin() + static_cast<std::ptrdiff_t>(png.colormap_entries));
    image.setColorTable(std::move(table));
    return image;
}

// Reads what png_image_begin_read_* found; frees the reader in every case.
QImage FinishRead(png_image& png, PngPalette palette = PngPalette::Expanded) {
    if (png.width == 0 || png.height == 0 || png.width > kMaxPngSide || png.height > kMaxPngSide) {
        png_image_free(&png);
        return {};
    }
    if (palette == PngPalette::Kept && (png.format & PNG_FORMAT_FLAG_COLORMAP) != 0) {
        return FinishIndexed(png);
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // QImage's ARGB32 is one 32-bit word per pixel: B, G, R, A in memory on a little-endian
    // machine, A, R, G, B on a big-endian one. Without alpha in the file every A is 0xFF.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull() ||
        png_image_finish_read(&png, nullptr, image.bits(),
                              static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    if (!alpha) {
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    }
    // Premultiplied in place as Qt's own conversion does it, pixel for pixel.
    const int width = image.width();
    const int height = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = 0; x < width; ++x) {
            row[x] = qPremultiply(row[x]);
        }
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

bool ReadPngSize(const std::filesystem::path& path, int& width, int& height) {
    // The signature, then the IHDR chunk: length, type, width and height (big-endian).
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[24] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got != sizeof head || std::memcmp(head, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    const auto word = [&head](size_t at) {
        return static_cast<uint32_t>(head[at]) << 24U | static_cast<uint32_t>(head[at + 1]) << 16U |
               static_cast<uint32_t>(head[at + 2]) << 8U | static_cast<uint32_t>(head[at + 3]);
    };
    const uint32_t w = word(16);
    const uint32_t h = word(20);
    if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

QImage DecodePngFile(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return {};
    }
    return FinishRead(png);
}

QImage DecodePngBytes(const void* bytes, size_t size, PngPalette palette) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (bytes == nullptr || png_image_begin_read_from_memory(&png, bytes, size) == 0) {
        return {};
    }
    return FinishRead(png, palette);
}

} // namespace varlo
