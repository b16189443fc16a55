#include "platform/Painting.h"

#include <array>

#include <QFontMetrics>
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
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(dstX, dstY, dstWidth, dstHeight), *image,
                      QRectF(srcX, srcY, srcWidth, srcHeight));
    painter.restore();
}

void DrawWholeImage(QPainter& painter, const QImage& image, int width, int height) {
    const int w = image.width();
    const int h = image.height();
    if (image.format() != QImage::Format_Indexed8 || w <= 0 || h <= 0) {
        DrawImage(painter, &image, 0, 0, w, h, 0, 0, width, height);
        return;
    }
    // A whole number of device pixels per image pixel: a piece lands exactly where it would as
    // part of the whole picture.
    const int k = width / w;
    if (k < 1 || width != k * w || height != k * h || image.hasAlphaChannel()) {
        const QImage whole = image.convertToFormat(QImage::Format_RGB32);
        DrawImage(painter, &whole, 0, 0, w, h, 0, 0, width, height);
        return;
    }
    QRect shown(0, 0, width, height);
    if (painter.hasClipping()) {
        shown &= painter.clipBoundingRect().toAlignedRect();
    }
    const QRect source = QRect(QPoint(shown.left() / k, shown.top() / k),
                               QPoint(shown.right() / k, shown.bottom() / k))
                             .intersected(image.rect());
    if (shown.isEmpty() || source.isEmpty()) {
        return;
    }
    // Bands of rows looked up in the colour table into one small buffer: no copy of the whole
    // picture is made, not even for the first frame.
    std::array<QRgb, 256> colours;
    colours.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = image.colorTable();
    for (qsizetype i = 0; i < table.size() && i < 256; ++i) {
        colours[static_cast<size_t>(i)] = table[i];
    }
    constexpr int kBand = 16;
    QImage band(source.width(), kBand, QImage::Format_RGB32);
    for (int y = source.top(); y <= source.bottom(); y += kBand) {
        const int rows = std::min(kBand, source.bottom() + 1 - y);
        for (int r = 0; r < rows; ++r) {
            const uchar* in = image.constScanLine(y + r) + source.left();
            auto* out = reinterpret_cast<QRgb*>(band.scanLine(r));
            for (int x = 0; x < source.width(); ++x) {
                out[x] = colours[in[x]];
            }
        }
        DrawImage(painter, &band, 0, 0, source.width(), rows, source.x() * k, y * k,
                  source.width() * k, rows * k);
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
