// Painting helpers over QPainter: the "device context" of the toolkit is a QPainter on the host's
// off-screen QImage.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/Geometry.h"
#include "platform/RunLengthImage.h"

namespace varlo {

inline QColor toQColor(COLORREF colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
inline COLORREF fromQColor(const QColor& colour) {
    return RGBColor(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                    static_cast<uint8_t>(colour.blue()));
}
inline QRect toQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

void FillRect(QPainter& painter, const Rect& rect, COLORREF colour);
// Nearest-neighbour stretch of a source rectangle (x, y, width, height in design units: the
// pixels of a picture at density 1) into the target rectangle (left, top, width, height in
// device pixels); a denser picture drawn smaller is smoothed. A null image draws nothing.
void DrawImage(QPainter& painter, const QImage* image, int srcX, int srcY, int srcWidth,
               int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight);
// The same for a whole image stretched to (0, 0, width, height). A palette image (Indexed8) is
// drawn from 32-bit copies of the part the painter's clip shows: Qt stretches it pixel by pixel
// through its colour table, several times slower.
void DrawWholeImage(QPainter& painter, const QImage& image, int width, int height);
// The same for a run-length picture, expanded band by band.
void DrawWholeImage(QPainter& painter, const RunLengthImage& image, int width, int height);
// Text in a rectangle with the DT_* flags: single line with vertical centring and a word
// ellipsis, or word-wrapped; left, centre or right.
void DrawText(QPainter& painter, const Rect& rect, const QString& text, UINT format,
              COLORREF colour, const QFont& font);

} // namespace varlo
