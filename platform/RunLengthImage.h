// A palette picture held as runs of one colour along each row: the window's background, with its
// large plain areas, in a fraction of the memory of one index per pixel. Drawn in bands of rows
// expanded into a small buffer, so no whole copy of its pixels is ever made.
#pragma once

#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

namespace varlo {

class RunLengthImage {
public:
    RunLengthImage() = default;
    // From an 8-bit palette picture without alpha; a null image from any other.
    explicit RunLengthImage(const QImage& indexed);

    bool isNull() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return {width_, height_}; }
    size_t heldBytes() const;

    // Rows [top, top + count) and columns [left, left + columns), which must lie in the picture,
    // as RGB32 pixels into the first rows of `band` (at least `columns` wide).
    void ExpandRows(int top, int count, int left, int columns, QImage& band) const;
    QImage ToImage() const; // every pixel, RGB32
    // The picture stretched `scale` times with its top left at `origin`, written straight into
    // the 32-bit pixels of `target` (every colour is opaque); only target pixels inside `area`.
    void DrawInto(QImage& target, QPoint origin, int scale, QRect area) const;

private:
    struct Run {
        uint16_t length; // at most the width
        uint8_t colour;  // index into colours_
    };
    int width_ = 0;
    int height_ = 0;
    std::array<QRgb, 256> colours_{};
    std::vector<uint32_t> rowStarts_; // a row's first run; one more entry than rows
    std::vector<Run> runs_;
};

} // namespace varlo
