// The window's background is held as runs of its palette colours: it must show exactly as its
// 32-bit pixels would, whatever part of it a repaint covers, at both scales.
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Images.h"
#include "platform/Painting.h"
#include "platform/RunLengthImage.h"

using namespace varlo;

namespace {
QImage drawn(int width, int height, QRect clip, const std::function<void(QPainter&)>& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    if (!clip.isEmpty()) {
        painter.setClipRect(clip);
    }
    draw(painter);
    return image;
}
} // namespace

TEST(RunLengthImage, TheBackgroundDrawsAsItsFullColourPixels) {
    const QImage indexed = DecodePngResource(QStringLiteral(":/bmp/364.png"), PngPalette::Kept);
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    const QImage full = indexed.convertToFormat(QImage::Format_RGB32);
    const RunLengthImage runs(indexed);
    ASSERT_EQ(runs.size(), full.size());
    EXPECT_EQ(runs.ToImage(), full);
    EXPECT_LT(runs.heldBytes(), static_cast<size_t>(indexed.sizeInBytes()) / 4);

    struct Case {
        int scale;
        QRect clip; // empty: no clip
    };
    // A scale of 1.5 has no whole number of device pixels per pixel: drawn from one expansion.
    for (const Case& c :
         {Case{1, {}}, Case{2, {}}, Case{1, {101, 57, 333, 211}}, Case{2, {101, 57, 333, 211}},
          Case{2, {2000, 1400, 500, 500}}, Case{1, {0, 0, 1, 1}}, Case{1, {1126, 739, 5, 5}}}) {
        const int width = full.width() * c.scale;
        const int height = full.height() * c.scale;
        const QImage expected = drawn(width, height, c.clip, [&](QPainter& painter) {
            DrawImage(painter, &full, 0, 0, full.width(), full.height(), 0, 0, width, height);
        });
        EXPECT_EQ(drawn(width, height, c.clip,
                        [&](QPainter& painter) { DrawWholeImage(painter, runs, width, height); }),
                  expected)
            << "scale " << c.scale << " clip " << c.clip.x() << "," << c.clip.y();
    }
    const int width = full.width() * 3 / 2;
    const int height = full.height() * 3 / 2;
    EXPECT_EQ(drawn(width, height, {},
                    [&](QPainter& painter) { DrawWholeImage(painter, runs, width, height); }),
              drawn(width, height, {}, [&](QPainter& painter) {
                  DrawImage(painter, &full, 0, 0, full.width(), full.height(), 0, 0, width, height);
              }));
}

// Runs that start before the asked columns and end after them; an index past the colour table.
TEST(RunLengthImage, APartOfARowIsCutFromItsRuns) {
    QImage indexed(7, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 0)});
    const uchar rows[2][7] = {{0, 0, 0, 1, 1, 1, 1}, {1, 0, 1, 0, 5, 5, 0}};
    for (int y = 0; y < 2; ++y) {
        std::copy_n(rows[y], 7, indexed.scanLine(y));
    }
    const RunLengthImage runs(indexed);
    QImage band(3, 2, QImage::Format_RGB32);
    band.fill(Qt::white);
    runs.ExpandRows(0, 2, 2, 3, band);
    const QRgb a = qRgb(10, 20, 30);
    const QRgb b = qRgb(200, 100, 0);
    const QRgb none = qRgb(0, 0, 0);
    const QRgb expected[2][3] = {{a, b, b}, {b, a, none}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(band.pixel(x, y), expected[y][x]) << x << "," << y;
        }
    }
}

TEST(RunLengthImage, OnlyAnOpaquePalettePictureIsHeld) {
    QImage withAlpha(4, 4, QImage::Format_Indexed8);
    withAlpha.setColorTable({qRgba(0, 0, 0, 0)});
    withAlpha.fill(0);
    for (const QImage& image : {QImage(4, 4, QImage::Format_RGB32), withAlpha, QImage()}) {
        const RunLengthImage runs(image);
        EXPECT_TRUE(runs.isNull());
        QImage target(8, 8, QImage::Format_RGB32);
        target.fill(Qt::red);
        QPainter painter(&target);
        DrawWholeImage(painter, runs, 8, 8); // draws nothing
        painter.end();
        EXPECT_EQ(target.pixel(3, 3), qRgb(255, 0, 0));
    }
}

// Drawn with nothing between the painter and the pixels (the first frame), the runs go straight
// into the picture: the same pixels as through the painter, wherever the painter's origin and
// whatever its device pixel ratio; the pixels around stay as they were.
TEST(RunLengthImage, StraightIntoThePictureAsThroughThePainter) {
    QImage indexed(41, 23, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 0), qRgb(0, 90, 250)});
    for (int y = 0; y < indexed.height(); ++y) {
        for (int x = 0; x < indexed.width(); ++x) {
            indexed.scanLine(y)[x] = static_cast<uchar>((x / (1 + y % 5) + y) % 3);
        }
    }
    const RunLengthImage runs(indexed);
    struct Case {
        QPoint offset;
        int ratio;
    };
    for (const Case& c : {Case{{0, 0}, 1}, Case{{3, 5}, 1}, Case{{0, 0}, 2}, Case{{7, 2}, 2}}) {
        const auto draw = [&](bool throughThePainter) {
            QImage image(60 * c.ratio, 40 * c.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::red);
            QPainter painter(&image);
            if (throughThePainter) {
                painter.setClipRect(0, 0, 60, 40); // a clip keeps the painter's own way
            }
            painter.translate(c.offset);
            DrawWholeImage(painter, runs, indexed.width(), indexed.height());
            return image;
        };
        EXPECT_EQ(draw(false), draw(true))
            << "offset " << c.offset.x() << "," << c.offset.y() << " ratio " << c.ratio;
    }
}
