#include "platform/Painting.h"

#include <array>
#include <functional>

#include <QFontMetrics>
#include <QPaintEngine>
#include <QTextOption>

namespace varlo {

void FillRect(QPainter& painter, const Rect& rect, COLORREF colour) {
    if (!rect.isEmpty()) {
        painter.fillRect(toQRect(rect), toQColor(colour));
    }
}

void DrawImage(QPainter& painter, const QImage* image, int srcX, int srcY, int srcWidth,
               int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight) {
    if (image == nullptr || image->isNull() || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 ||
        dstHeight <= 0) {
        return;
    }
    // The source is in design units: a denser picture has that many more pixels to each.
    const qreal density = image->devicePixelRatio();
    const QRectF source(srcX * density, srcY * density, srcWidth * density, srcHeight * density);
    // A denser picture drawn smaller is smoothed down; the design's own, and anything drawn one
    // to one or larger, keep their hard pixels.
    const qreal shrink =
        static_cast<qreal>(dstWidth) * painter.deviceTransform().m11() / source.width();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, density > 1 && shrink < 0.99);
    painter.drawImage(QRectF(dstX, dstY, dstWidth, dstHeight), *image, source);
    painter.restore();
}

namespace {
// Fills rows [top, top + count), columns [left, left + columns) of a picture into a band.
using ExpandRows = std::function<void(int top, int count, int left, int columns, QImage& band)>;

// A picture stretched by a whole number of device pixels per pixel, drawn in bands of rows
// expanded into one small buffer: no copy of the whole picture is made, not even for the first
// frame. False (nothing drawn) when the stretch is not a whole number.
bool drawInBands(QPainter& painter, QSize picture, int width, int height,
                 const ExpandRows& expand) {
    const int w = picture.width();
    const int h = picture.height();
    // A whole number of device pixels per image pixel: a piece lands exactly where it would as
    // part of the whole picture.
    const int k = width / w;
    if (k < 1 || width != k * w || height != k * h) {
        return false;
    }
    QRect shown(0, 0, width, height);
    if (painter.hasClipping()) {
        shown &= painter.clipBoundingRect().toAlignedRect();
    }
    const QRect source = QRect(QPoint(shown.left() / k, shown.top() / k),
                               QPoint(shown.right() / k, shown.bottom() / k))
                             .intersected(QRect(QPoint(0, 0), picture));
    if (shown.isEmpty() || source.isEmpty()) {
        return true;
    }
    constexpr int kBand = 16;
    QImage band(source.width(), kBand, QImage::Format_RGB32);
    for (int y = source.top(); y <= source.bottom(); y += kBand) {
        const int rows = std::min(kBand, source.bottom() + 1 - y);
        expand(y, rows, source.left(), source.width(), band);
        DrawImage(painter, &band, 0, 0, source.width(), rows, source.x() * k, y * k,
                  source.width() * k, rows * k);
    }
    return true;
}
} // namespace

void DrawWholeImage(QPainter& painter, const QImage& image, int width, int height) {
    const int w = image.width();
    const int h = image.height();
    if (image.format() != QImage::Format_Indexed8 || w <= 0 || h <= 0) {
        DrawImage(painter, &image, 0, 0, w, h, 0, 0, width, height);
        return;
    }
    std::array<QRgb, 256> colours;
    colours.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = image.colorTable();
    for (qsizetype i = 0; i < table.size() && i < 256; ++i) {
        colours[static_cast<size_t>(i)] = table[i];
    }
    const auto expand = [&](int top, int count, int left, int columns, QImage& band) {
        for (int r = 0; r < count; ++r) {
            const uchar* in = image.constScanLine(top + r) + left;
            auto* out = reinterpret_cast<QRgb*>(band.scanLine(r));
            for (int x = 0; x < columns; ++x) {
                out[x] = colours[in[x]];
            }
        }
    };
    if (image.hasAlphaChannel() || !drawInBands(painter, image.size(), width, height, expand)) {
        const QImage whole = image.convertToFormat(QImage::Format_RGB32);
        DrawImage(painter, &whole, 0, 0, w, h, 0, 0, width, height);
    }
}

namespace {
// The 32-bit picture a painter draws on when nothing stands between it and the pixels: no clip
// of any kind, opaque drawing, a whole-pixel offset and a whole-number device pixel ratio (the
// first frame, drawn before the window shows). Null otherwise.
QImage* directTarget(QPainter& painter, QPoint& origin, int& ratio) {
    QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (device == nullptr || device->devType() != QInternal::Image || engine == nullptr ||
        painter.hasClipping() || !engine->systemClip().isEmpty() || painter.opacity() < 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const QTransform t = painter.deviceTransform();
    const auto whole = [](qreal v) { return v == static_cast<qreal>(static_cast<int>(v)); };
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1 || !whole(t.m11()) ||
        !whole(t.dx()) || !whole(t.dy())) {
        return nullptr;
    }
    origin = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    ratio = static_cast<int>(t.m11());
    return image;
}
} // namespace

void DrawWholeImage(QPainter& painter, const RunLengthImage& image, int width, int height) {
    if (image.isNull()) {
        return;
    }
    QPoint origin;
    int ratio = 1;
    if (QImage* target = directTarget(painter, origin, ratio)) {
        const int stretch = width * ratio / image.width();
        if (stretch >= 1 && width * ratio == stretch * image.width() &&
            height * ratio == stretch * image.height()) {
            image.DrawInto(*target, origin, stretch, target->rect());
            return;
        }
    }
    const auto expand = [&](int top, int count, int left, int columns, QImage& band) {
        image.ExpandRows(top, count, left, columns, band);
    };
    if (!drawInBands(painter, image.size(), width, height, expand)) {
        const QImage whole = image.ToImage();
        DrawImage(painter, &whole, 0, 0, image.width(), image.height(), 0, 0, width, height);
    }
}

namespace {
// Drops whole words from the end until the text and "..." fit.
QString wordEllipsis(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    QString shortened = text;
    for (;;) {
        const qsizetype space = shortened.lastIndexOf(u' ');
        if (space <= 0) {
            return metrics.elidedText(text, Qt::ElideRight, width);
        }
        shortened.truncate(space);
        if (metrics.horizontalAdvance(shortened + QStringLiteral("...")) <= width) {
            return shortened + QStringLiteral("...");
        }
    }
}
} // namespace

void DrawText(QPainter& painter, const Rect& rect, const QString& text, UINT format,
              COLORREF colour, const QFont& font) {
    if (text.isEmpty() || rect.isEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(toQColor(colour));
    Qt::Alignment alignment = (format & DT_CENTER) != 0  ? Qt::AlignHCenter
                              : (format & DT_RIGHT) != 0 ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    if ((format & DT_VCENTER) != 0) {
        alignment |= Qt::AlignVCenter;
    }
    const QRect box = toQRect(rect);
    if ((format & DT_SINGLELINE) != 0 || (format & DT_WORDBREAK) == 0) {
        QString shown = text;
        if ((format & DT_WORD_ELLIPSIS) != 0) {
            shown = wordEllipsis(text, QFontMetrics(font), box.width());
        }
        painter.drawText(box, static_cast<int>(alignment | Qt::TextSingleLine), shown);
    } else {
        painter.drawText(box, static_cast<int>(alignment | Qt::TextWordWrap), text);
    }
    painter.restore();
}

} // namespace varlo
