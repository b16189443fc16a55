/*
 * Paints the artwork's pieces onto a QPainter the caller owns. blank makes the canvas, then
 * buttonFace, checkBox, radioDot, the two chevrons, border and frame each draw one element into a
 * given box or size. All of them share the header's colour constants, and the Look value picks
 * whether an edge takes the line or the accent colour. The shape functions switch antialiasing on
 * and leave it, along with their pen and brush, set on the painter, so later drawing inherits
 * them.
 */
#include "SkinPainter.h"

#include <QPainterPath>

namespace skingen {

QImage blank(int width, int height, bool transparent) {
    // ARGB32 keeps an alpha channel for transparent art; RGB32 is opaque, and the fill below sets
    // every pixel, since a new QImage's contents are not initialised.
    QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : kPanel);
    return image;
}

void buttonFace(QPainter& p, QRectF box, Look look, qreal radius) {
    p.setRenderHint(QPainter::Antialiasing, true);
    // Only Normal takes the neutral line colour; Hover and Pressed both get the accent edge.
    const QColor edge = look == Look::Normal ? kLine : kAccent;
    // The fill is chosen in two steps: Pressed gets its own colour, Hover replaces the kRaised
    // default, and Normal keeps kRaised.
    QColor fill = look == Look::Pressed ? QColor(0x2A, 0x14, 0x05) : kRaised;
    if (look == Look::Hover) {
        fill = QColor(0x26, 0x26, 0x26);
    }
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1-pixel pen on pixel centres inside box; for a 20x20 box at
    // the origin the outline runs from 0.5 to 19.5.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void checkBox(QPainter& p, QRectF box, Look look, bool checked) {
    // Radius 2 gives the box squarer corners than the default button radius of 3.
    buttonFace(p, box, look, 2);
    if (checked) {
        // The stroke scales with the box: a 14 px box gets width 2, and anything under 10.5 px
        // stays at the 1.5 floor.
        p.setPen(QPen(kAccent, std::max<qreal>(1.5, box.width() / 7), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        const qreal w = box.width();
        const qreal h = box.height();
        QPainterPath tick;
        // The tick points are fractions of the box, so the mark scales; in a 20x20 box at the
        // origin it runs (5,10.4), (8.6,14), (15.2,6).
        tick.moveTo(box.left() + w * 0.25, box.top() + h * 0.52);
        tick.lineTo(box.left() + w * 0.43, box.top() + h * 0.70);
        tick.lineTo(box.left() + w * 0.76, box.top() + h * 0.30);
        // buttonFace left a fill brush set; clearing it keeps the open tick path from being
        // filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

void radioDot(QPainter& p, QRectF box, Look look, bool checked) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(look == Look::Normal ? kLine : kAccent, 1));
    p.setBrush(kRaised);
    p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // Each side is inset by 28%, leaving a dot 44% of the box: a 16 px circle gets a 7.04 px
        // dot.
        p.drawEllipse(box.adjusted(box.width() * 0.28, box.height() * 0.28, -box.width() * 0.28,
                                   -box.height() * 0.28));
    }
}

void chevron(QPainter& p, QRectF box, bool down, const QColor& colour) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const qreal dx = box.width() * 0.25;
    // The sign of dy flips the shape: for down, both ends sit above the centre and the middle
    // point below it. In a 20x20 box, dx is 5 and dy is 3.
    const qreal dy = box.height() * 0.15 * (down ? 1 : -1);
    QPainterPath path;
    path.moveTo(c.x() - dx, c.y() - dy);
    path.lineTo(c.x(), c.y() + dy);
    path.lineTo(c.x() + dx, c.y() - dy);
    p.drawPath(path);
}

void chevronRight(QPainter& p, QRectF box, const QColor& colour) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // The half-width is narrower than chevron's (15% against 25%), with the tip on the right of
    // the centre; in a 20x20 box the points lie 3 px either side of it and 3.6 px above and below.
    const qreal dx = box.width() * 0.15;
    const qreal dy = box.height() * 0.18;
    QPainterPath path;
    path.moveTo(c.x() - dx, c.y() - dy);
    path.lineTo(c.x() + dx, c.y());
    path.lineTo(c.x() - dx, c.y() + dy);
    p.drawPath(path);
}

void border(QPainter& p, int width, int height, const QColor& colour) {
    // Four one-pixel strips along the top, bottom, left and right edges; the corners are filled
    // twice with the same colour.
    p.fillRect(0, 0, width, 1, colour);
    p.fillRect(0, height - 1, width, 1, colour);
    p.fillRect(0, 0, 1, height, colour);
    p.fillRect(width - 1, 0, 1, height, colour);
}

void frame(QPainter& p, int width, int height, const QString& title) {
    // The order matters: panel first, then the outer line, then the 24 px title bar inside that
    // line, then a one-pixel accent rule at y 25 directly under the bar.
    p.fillRect(0, 0, width, height, kPanel);
    border(p, width, height, kLine);
    p.fillRect(1, 1, width - 2, 24, kRaised);
    p.fillRect(1, 25, width - 2, 1, kAccent);
    if (!title.isEmpty()) {
        p.setPen(kGrey);
        QFont font(QStringLiteral("Inter"));
        // The size is set in pixels, not points, so the text height matches the 24 px bar.
        font.setPixelSize(11);
        p.setFont(font);
        // The text box starts 10 px in, ends 30 px before the right edge, spans the bar's height
        // and centres the title vertically in it.
        p.drawText(QRect(10, 1, width - 40, 24), Qt::AlignVCenter | Qt::AlignLeft, title);
    }
}

} // namespace skingen
