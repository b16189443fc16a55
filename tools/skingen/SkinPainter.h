// Drawing primitives of the artwork: one dark look from a few colours.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace skingen {

inline const QColor kPanel(0x0D, 0x0D, 0x0D);
inline const QColor kRaised(0x1F, 0x1F, 0x1F);
inline const QColor kInset(0x14, 0x14, 0x14);
inline const QColor kGrey(0xB4, 0xB4, 0xB4);
inline const QColor kAccent(0xF5, 0x66, 0x00);
inline const QColor kLine(0x3A, 0x3A, 0x3A);
inline const QColor kGap(0x0F, 0x0F, 0x0F);

enum class Look { Normal, Hover, Pressed };

QImage blank(int width, int height, bool transparent = true);
// A rounded button face; hover and pressed light its edge in the accent colour.
void buttonFace(QPainter& p, QRectF box, Look look, qreal radius = 3);
void checkBox(QPainter& p, QRectF box, Look look, bool checked);
void radioDot(QPainter& p, QRectF box, Look look, bool checked);
void chevron(QPainter& p, QRectF box, bool down, const QColor& colour);
// Pointing right: an entry that opens a submenu.
void chevronRight(QPainter& p, QRectF box, const QColor& colour);
// A line one design unit wide along the edges: whole device pixels at every density.
void border(QPainter& p, int width, int height, const QColor& colour);
void frame(QPainter& p, int width, int height, const QString& title);

} // namespace skingen
