// PNG files decoded with libpng straight into premultiplied ARGB32 (RGB32 for a file without
// alpha, as Qt's reader gives it): nothing of Qt's application state is touched (no plug-in
// lookup, no thread data), so a loader may decode skins on another thread while the
// QApplication is still being made.
#pragma once

#include <QImage>
#include <filesystem>

namespace varlo {

// Larger images are refused rather than allocated: skins are a few hundred pixels wide.
inline constexpr uint32_t kMaxPngSide = 8192;

// How a palette PNG is given: as 32-bit pixels, or as its 8-bit indices with the palette as the
// colour table (Indexed8: a quarter of the memory; the table as Qt keeps it: unpremultiplied ARGB).
enum class PngPalette { Expanded, Kept };

// The size a PNG file's header gives, without decoding it; false when the file cannot be read,
// is not a PNG or is larger than kMaxPngSide (as the decoder would refuse it).
bool ReadPngSize(const std::filesystem::path& path, int& width, int& height);
// A null image when the file cannot be read, is not a PNG or is larger than kMaxPngSide.
QImage DecodePngFile(const std::filesystem::path& path);
// The same for a PNG in memory (an embedded resource).
QImage DecodePngBytes(const void* bytes, size_t size, PngPalette palette = PngPalette::Expanded);

} // namespace varlo
