/*
 * Builds the run-length form of an 8-bit palette picture and turns it back into 32-bit pixels,
 * either as a band of rows at their own size or stretched straight into a target image. The
 * constructor fills colours_, runs_ and rowStarts_, and all the readers rely on their shape: row
 * y's runs are runs_[rowStarts_[y]] up to runs_[rowStarts_[y + 1]], so rowStarts_ holds height + 1
 * entries. A refused picture keeps width_ 0 and empty vectors; DrawInto tests isNull() before it
 * touches them.
 */
#include "platform/RunLengthImage.h"

#include <algorithm>

namespace varlo {

RunLengthImage::RunLengthImage(const QImage& indexed) {
    // A run's length is a uint16_t and one run may span a whole row, so a row can be at most 65535
    // pixels wide.
    constexpr int kMaxWidth = UINT16_MAX;
    if (indexed.format() != QImage::Format_Indexed8 || indexed.hasAlphaChannel() ||
        indexed.width() <= 0 || indexed.height() <= 0 || indexed.width() > kMaxWidth) {
        // A refused picture leaves the object null, since width_ stays 0.
        return;
    }
    // An index past the table shows black.
    colours_.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = indexed.colorTable();
    // A shorter table leaves the remaining entries black; entries past 256 are ignored because an
    // index byte cannot reach them.
    std::copy_n(table.begin(), std::min<qsizetype>(table.size(), 256), colours_.begin());
    const int width = indexed.width();
    rowStarts_.reserve(static_cast<size_t>(indexed.height()) + 1);
    for (int y = 0; y < indexed.height(); ++y) {
        rowStarts_.push_back(static_cast<uint32_t>(runs_.size()));
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < width;) {
            int end = x + 1;
            // Example: a row 5 5 5 2 gives the runs {3, 5} and {1, 2}.
            while (end < width && line[end] == line[x]) {
                ++end;
            }
            runs_.push_back({static_cast<uint16_t>(end - x), line[x]});
            x = end;
        }
    }
    // The closing entry lets the last row's end be read as rowStarts_[height] like any other
    // row's.
    rowStarts_.push_back(static_cast<uint32_t>(runs_.size()));
    // heldBytes counts capacity, so spare room left by push_back is given back here.
    runs_.shrink_to_fit();
    width_ = width;
    height_ = indexed.height();
}

size_t RunLengthImage::heldBytes() const {
    return sizeof(*this) + rowStarts_.capacity() * sizeof(uint32_t) +
           runs_.capacity() * sizeof(Run);
}

// Each run is clipped to [left, left + columns) and written at its offset from left. Example: runs
// {4, a} and {6, b}, left 2, columns 5: the first writes 2 pixels at 0, the second 3 pixels at 2,
// then written reaches 5 and the row ends.
void RunLengthImage::ExpandRows(int top, int count, int left, int columns, QImage& band) const {
    for (int r = 0; r < count; ++r) {
        const auto y = static_cast<size_t>(top + r);
        auto* out = reinterpret_cast<QRgb*>(band.scanLine(r));
        int x = 0; // the picture's column where the current run starts
        int written = 0;
        for (uint32_t i = rowStarts_[y]; i < rowStarts_[y + 1] && written < columns; ++i) {
            const Run run = runs_[i];
            const int from = std::max(x, left);
            const int to = std::min(x + run.length, left + columns);
            if (from < to) {
                std::fill_n(out + (from - left), to - from, colours_[run.colour]);
                written += to - from;
            }
            x += run.length;
        }
    }
}

void RunLengthImage::DrawInto(QImage& target, QPoint origin, int scale, QRect area) const {
    if (isNull() || scale < 1 || target.depth() != 32) {
        return;
    }
    // After clipping, every target row and column in area maps to a pixel of the picture.
    area &= target.rect() & QRect(origin, QSize(width_ * scale, height_ * scale));
    const QRgb* previous = nullptr;
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(ty));
        // The other rows a picture row is stretched to repeat the first.
        if (previous != nullptr && (ty - origin.y()) % scale != 0) {
            std::copy_n(previous + area.left(), area.width(), out + area.left());
            previous = out;
            continue;
        }
        const auto y = static_cast<size_t>((ty - origin.y()) / scale);
        int x = origin.x(); // the target column where the current run starts
        // Runs are walked from origin.x even when left of area, each covering length * scale
        // target columns; e.g. a run of 3 at scale 2 covers 6.
        for (uint32_t i = rowStarts_[y]; i < rowStarts_[y + 1] && x <= area.right(); ++i) {
            const int end = x + runs_[i].length * scale;
            const int from = std::max(x, area.left());
            const int to = std::min(end, area.right() + 1);
            if (from < to) {
                std::fill_n(out + from, to - from, colours_[runs_[i].colour]);
            }
            x = end;
        }
        previous = out;
    }
}

// Allocation fails for a null RunLengthImage (0 by 0), so a null image is returned without
// expanding.
QImage RunLengthImage::ToImage() const {
    QImage image(width_, height_, QImage::Format_RGB32);
    if (!image.isNull()) {
        ExpandRows(0, height_, 0, width_, image);
    }
    return image;
}

} // namespace varlo
