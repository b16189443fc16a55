// skingen: draws every skin image and bitmap resource of Varlo, deterministically, into a folder.
//   skingen <skins folder> <resource folder>
#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

#include "SkinPainter.h"
#include "ui/PowerDialGeometry.h"

using namespace skingen;
namespace power_dial = varlo::power_dial;

namespace {

// The output folders, set by main from argv before any drawing. written and failed count every
// save, and main's exit code depends on failed.
QString skins;
QString resources;
int written = 0;
int failed = 0;

// mkpath creates any folders in the name first (for example "mouse/mouse_nr.png" creates mouse/).
// QImage::save picks the file format from the suffix. A failure is reported and counted, but the
// remaining images are still drawn.
void save(const QString& folder, const QString& name, const QImage& image) {
    const QString path = folder + u'/' + name;
    QDir().mkpath(QFileInfo(path).path());
    if (image.save(path)) {
        ++written;
    } else {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        ++failed;
    }
}

// Every skin image goes through here into the skins folder. The painter lives in its own block so
// painting ends before the image is converted or saved. A ".bmp" name is saved as RGB32 without
// alpha, and every other name keeps the blank image's format.
void draw(const QString& name, int width, int height, const std::function<void(QPainter&)>& paint,
          bool transparent = true) {
    QImage image = blank(width, height, transparent);
    {
        QPainter p(&image);
        paint(p);
    }
    save(skins, name,
         name.endsWith(QStringLiteral(".bmp")) ? image.convertToFormat(QImage::Format_RGB32)
                                               : image);
}

// The two tables are parallel: index 0 is Normal with "_nr", 1 is Hover with "_ov", 2 is Pressed
// with "_dn".
const Look kLooks[] = {Look::Normal, Look::Hover, Look::Pressed};
const char* const kSuffix[] = {"_nr", "_ov", "_dn"};

// The report-rate dial: four quarters of one ring, the chosen one lit.
void rateQuarter(const QString& rate, int quarter) {
    // Each quarter gives two 72x72 images named after the rate: "_nr" unlit and "_dn" lit.
    for (bool lit : {false, true}) {
        draw(rate + (lit ? "_dn.png" : "_nr.png"), 72, 72, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            // Quarter 0 upper left, 1 upper right, 2 lower right, 3 lower left.
            const QPointF centre(quarter == 0 || quarter == 3 ? 72 : 0,
                                 quarter == 0 || quarter == 1 ? 72 : 0);
            const qreal start = quarter == 0 ? 90 : quarter == 1 ? 0 : quarter == 2 ? 270 : 180;
            QPainterPath ring;
            // The band runs from radius 44 to 70. The path goes out along the outer arc, comes
            // back along the inner arc with a negative sweep, and closeSubpath joins the ends.
            ring.arcMoveTo(QRectF(centre.x() - 70, centre.y() - 70, 140, 140), start);
            ring.arcTo(QRectF(centre.x() - 70, centre.y() - 70, 140, 140), start, 90);
            ring.arcTo(QRectF(centre.x() - 44, centre.y() - 44, 88, 88), start + 90, -90);
            ring.closeSubpath();
            p.setPen(QPen(lit ? kAccent : kLine, 1.2));
            p.setBrush(lit ? QColor(0x5A, 0x26, 0x04) : kRaised);
            p.drawPath(ring);
            // The dot sits at radius 57, halfway across the band, on the arc's middle angle. y is
            // subtracted because image y grows downward while arc angles grow counter-clockwise.
            // For quarter 0 the middle angle is 135 degrees, giving a dot near (31.7, 31.7).
            const qreal mid = (start + 45) * M_PI / 180;
            p.setPen(Qt::NoPen);
            p.setBrush(lit ? kAccent : kGrey);
            p.drawEllipse(QPointF(centre.x() + 57 * std::cos(mid), centre.y() - 57 * std::sin(mid)),
                          3, 3);
        });
    }
}

// One 140x84 image per minute count. Each sector's wedge runs from the apex to rim points sector
// and sector + 1, so kRim must hold kLevels + 1 points. Sectors below the count are dark orange
// and the sector at the count uses the accent. For minutes 3: sectors 0 and 1 are dark, 2 is
// accent, the rest are raised.
void powerDial(int minutes) {
    draw(QStringLiteral("power_manage_%1min.png").arg(minutes), 140, 84, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        auto point = [](power_dial::Offset offset) { return QPointF(offset.x, offset.y); };
        const QPointF apex = point(power_dial::kApex);
        for (int sector = 0; sector < power_dial::kLevels; ++sector) {
            QPainterPath wedge;
            wedge.moveTo(apex);
            wedge.lineTo(point(power_dial::kRim[sector]));
            wedge.lineTo(point(power_dial::kRim[sector + 1]));
            wedge.closeSubpath();
            const bool lit = sector + 1 <= minutes;
            const bool chosen = sector + 1 == minutes;
            p.setPen(QPen(kPanel, 2));
            p.setBrush(chosen ? kAccent : lit ? QColor(0x7A, 0x33, 0x00) : kRaised);
            p.drawPath(wedge);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        // A radius-30 disc at the apex covers the inner ends of the wedges. The number goes in a
        // 60x22 box that ends 4 px above the apex, inside the disc.
        p.drawEllipse(apex, 30, 30);
        p.setPen(kGrey);
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(16);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(apex.x() - 30, apex.y() - 26, 60, 22), Qt::AlignCenter,
                   QString::number(minutes));
    });
}

// A top view of the mouse: body, two main buttons, wheel, side buttons, DPI button.
void mousePicture() {
    draw(QStringLiteral("mouse/mouse_nr.png"), 252, 482, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath body;
        // Four cubic curves trace a body mirrored about x = 126, from the top at y 10 to the
        // bottom at y 472. The horizontal gradient is darkest at both edges.
        body.moveTo(126, 10);
        body.cubicTo(210, 10, 236, 110, 236, 220);
        body.cubicTo(236, 360, 206, 470, 126, 472);
        body.cubicTo(46, 470, 16, 360, 16, 220);
        body.cubicTo(16, 110, 42, 10, 126, 10);
        QLinearGradient shade(0, 0, 252, 0);
        shade.setColorAt(0, QColor(0x17, 0x17, 0x17));
        shade.setColorAt(0.5, QColor(0x2B, 0x2B, 0x2B));
        shade.setColorAt(1, QColor(0x17, 0x17, 0x17));
        p.setPen(QPen(kLine, 2));
        p.setBrush(shade);
        p.drawPath(body);
        p.setPen(QPen(kPanel, 3));
        p.drawLine(QPointF(126, 14), QPointF(126, 196)); // between the two main buttons
        p.drawLine(QPointF(22, 196), QPointF(230, 196));
        p.setPen(QPen(kAccent, 2));
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.drawRoundedRect(QRectF(113, 60, 26, 62), 12, 12); // wheel
        p.setPen(QPen(kLine, 1));
        // Ridges every 6 px across the wheel: y = 70, 76, ..., 112, eight lines.
        for (int y = 70; y < 118; y += 6) {
            p.drawLine(QPointF(117, y), QPointF(135, y));
        }
        p.setBrush(kRaised);
        p.setPen(QPen(kAccent, 1.5));
        p.drawRoundedRect(QRectF(116, 140, 20, 30), 6, 6); // DPI button
        p.drawRoundedRect(QRectF(14, 196, 12, 58), 5, 5);  // side buttons, left
        p.drawRoundedRect(QRectF(14, 262, 12, 58), 5, 5);
        p.drawRoundedRect(QRectF(226, 196, 12, 58), 5, 5); // side buttons, right
        p.drawRoundedRect(QRectF(226, 262, 12, 58), 5, 5);
        // Fully transparent at y 420 to alpha 160 at y 472, so the ellipse at the bottom glows
        // more strongly toward the lower edge.
        QLinearGradient glow(0, 420, 0, 472);
        glow.setColorAt(0, QColor(0xF5, 0x66, 0x00, 0));
        glow.setColorAt(1, QColor(0xF5, 0x66, 0x00, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(66, 430, 120, 40));
    });
}

// badge true gives a raised rounded rectangle with an accent digit. false gives an accent circle
// with a white digit. The half-pixel inset puts the 1 px outline on whole pixels.
void numberMark(const QString& name, int number, int width, int height, bool badge) {
    draw(name, width, height, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(badge ? kLine : kPanel, 1));
        p.setBrush(badge ? kRaised : kAccent);
        if (badge) {
            p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 3, 3);
        } else {
            p.drawEllipse(QRectF(0.5, 0.5, width - 1, height - 1));
        }
        p.setPen(badge ? kAccent : Qt::white);
        QFont font(QStringLiteral("Inter"));
        // The digit is 7 px less than the height, but at least 9: 24 px gives 17, and 19 px gives
        // 12.
        font.setPixelSize(std::max(9, height - 7));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, QString::number(number));
    });
}

void buttons() {
    struct Face {
        const char* name;
        int width;
        int height;
        // looks is how many leading entries of kSuffix and kLooks are drawn for the face.
        int looks; // 2: _nr and _ov; 1: _nr only
    };
    const Face faces[] = {{"button1", 162, 21, 2}, {"button2", 69, 20, 2},
                          {"button3", 69, 20, 2},  {"button4", 215, 45, 1},
                          {"combo2", 162, 21, 2},  {"combo3", 189, 25, 2},
                          {"add", 46, 20, 2},      {"button_wide", 214, 25, 2}};
    for (const Face& face : faces) {
        for (int i = 0; i < face.looks; ++i) {
            draw(QString::fromLatin1(face.name) + kSuffix[i] + ".png", face.width, face.height,
                 [&](QPainter& p) {
                     buttonFace(p, QRectF(0, 0, face.width, face.height), kLooks[i]);
                     // button1 and the combo faces get a downward chevron in a 14 px strip 4 px
                     // from the right edge: grey when normal, accent when hovered.
                     if (QString::fromLatin1(face.name).startsWith(QStringLiteral("combo")) ||
                         QString::fromLatin1(face.name) == QStringLiteral("button1")) {
                         chevron(p, QRectF(face.width - 18, 0, 14, face.height), true,
                                 i == 0 ? kGrey : kAccent);
                     }
                     // The add face gets a plus sign centred at (23, 10), with a 10 px bar and a
                     // 10 px stem.
                     if (QString::fromLatin1(face.name) == QStringLiteral("add")) {
                         p.setPen(QPen(i == 0 ? kGrey : kAccent, 2));
                         p.drawLine(QPointF(18, 10), QPointF(28, 10));
                         p.drawLine(QPointF(23, 5), QPointF(23, 15));
                     }
                 });
        }
    }
    // Three looks for each box. The last argument is true only for the "_dn" image. check15 draws
    // a 13 px box inset by one pixel in a 15 px image.
    for (int i = 0; i < 3; ++i) {
        draw(QStringLiteral("check%1.png").arg(kSuffix[i]), 15, 15,
             [&](QPainter& p) { checkBox(p, QRectF(0, 0, 15, 15), kLooks[i], i == 2); });
        draw(QStringLiteral("check15%1.png").arg(kSuffix[i]), 15, 15,
             [&](QPainter& p) { checkBox(p, QRectF(1, 1, 13, 13), kLooks[i], i == 2); });
        draw(QStringLiteral("check_button_dpi%1.png").arg(kSuffix[i]), 11, 11,
             [&](QPainter& p) { checkBox(p, QRectF(0, 0, 11, 11), kLooks[i], i == 2); });
        draw(QStringLiteral("radio%1.png").arg(kSuffix[i]), 15, 15,
             [&](QPainter& p) { radioDot(p, QRectF(0, 0, 15, 15), kLooks[i], i == 2); });
    }
    for (const char* direction : {"up", "down"}) {
        // The arrow buttons use their own suffixes. "_nr", "_ov" and "_check" map by index to
        // Normal, Hover and Pressed, with chevrons in grey, white and accent.
        const char* states[] = {"_nr", "_ov", "_check"};
        for (int i = 0; i < 3; ++i) {
            draw(QString::fromLatin1(direction) + states[i] + ".png", 29, 18, [&](QPainter& p) {
                buttonFace(p, QRectF(0, 0, 29, 18), kLooks[i]);
                chevron(p, QRectF(0, 0, 29, 18), QString::fromLatin1(direction) == "down",
                        i == 0   ? kGrey
                        : i == 1 ? Qt::white
                                 : kAccent);
            });
        }
    }
    // exit and min get only the "_nr" and "_ov" images.
    for (const char* name : {"exit", "min"}) {
        for (int i = 0; i < 2; ++i) {
            draw(QString::fromLatin1(name) + kSuffix[i] + ".png", 15, 15, [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(QPen(i == 0 ? kGrey : kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
                if (QString::fromLatin1(name) == "exit") {
                    p.drawLine(QPointF(3.5, 3.5), QPointF(11.5, 11.5));
                    p.drawLine(QPointF(11.5, 3.5), QPointF(3.5, 11.5));
                } else {
                    p.drawLine(QPointF(3, 11), QPointF(12, 11));
                }
            });
        }
    }
    for (int i = 0; i < 2; ++i) {
        // The record button has only "_nr" and "_dn". The hover look is skipped, and the dot is
        // dark red, or bright red when pressed.
        const char* suffix = i == 0 ? "_nr" : "_dn";
        draw(QStringLiteral("macro_record%1.png").arg(suffix), 69, 20, [&](QPainter& p) {
            buttonFace(p, QRectF(0, 0, 69, 20), i == 0 ? Look::Normal : Look::Pressed);
            p.setPen(Qt::NoPen);
            p.setBrush(i == 0 ? QColor(0x80, 0x20, 0x20) : QColor(0xFF, 0x30, 0x30));
            p.drawEllipse(QPointF(11, 10), 4, 4);
        });
    }
}

void menusAndHeaders() {
    for (int i = 0; i < 2; ++i) {
        const char* suffix = kSuffix[i];
        draw(QStringLiteral("menu%1.png").arg(suffix), 217, 22, [&](QPainter& p) {
            p.fillRect(0, 0, 217, 22, i == 0 ? kPanel : kAccent);
            // Each menu row ends with a 1 px raised line on its last row, y 21.
            p.fillRect(0, 21, 217, 1, kRaised);
        });
        draw(QStringLiteral("menusub%1.png").arg(suffix), 217, 22, [&](QPainter& p) {
            p.fillRect(0, 0, 217, 22, i == 0 ? kPanel : kAccent);
            p.fillRect(0, 21, 217, 1, kRaised);
            chevronRight(p, QRectF(172, 0, 14, 22), i == 0 ? kGrey : Qt::white);
        });
        draw(QStringLiteral("header%1.png").arg(suffix), 262, 25, [&](QPainter& p) {
            p.fillRect(0, 0, 262, 25, i == 0 ? kRaised : QColor(0x29, 0x29, 0x29));
            p.fillRect(0, 0, 3, 25, kAccent);
            p.fillRect(0, 24, 262, 1, kLine);
            chevron(p, QRectF(238, 0, 16, 25), true, i == 0 ? kGrey : kAccent);
        });
        draw(QStringLiteral("header2%1.png").arg(suffix), 230, 25, [&](QPainter& p) {
            p.fillRect(0, 0, 230, 25, kRaised);
            p.fillRect(0, 24, 230, 1, i == 0 ? kLine : kAccent);
        });
        // The k % 2 test splits the four slot images between the two passes. i 0 draws "_nr" and
        // "_nr2", and i 1 draws "_ov" and "_ov2". The "2" variants use the pressed look plus a 3
        // px accent strip on the left.
        const char* slotSuffix[] = {"_nr", "_ov", "_nr2", "_ov2"};
        for (int k = 0; k < 4; ++k) {
            if (k % 2 != i) {
                continue;
            }
            draw(QStringLiteral("profile_slot%1.png").arg(slotSuffix[k]), 162, 21,
                 [&](QPainter& p) {
                     buttonFace(p, QRectF(0, 0, 162, 21),
                                k == 0   ? Look::Normal
                                : k == 1 ? Look::Hover
                                         : Look::Pressed);
                     if (k >= 2) {
                         p.fillRect(0, 0, 3, 21, kAccent);
                     }
                 });
        }
    }
}

void sliders() {
    draw(QStringLiteral("Slider_Circle.png"), 13, 13, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kAccent, 2));
        p.setBrush(kPanel);
        p.drawEllipse(QRectF(1, 1, 11, 11));
    });
    // Each slider bar is 3 px high, with a gradient from the accent to dark orange across its own
    // width.
    const std::pair<const char*, int> bars[] = {{"Slider_bar.png", 290},
                                                {"Slider_bar2.png", 185},
                                                {"Slider_bar3.png", 145},
                                                {"Slider_bar4.png", 145}};
    for (const auto& [name, width] : bars) {
        draw(QString::fromLatin1(name), width, 3, [&](QPainter& p) {
            QLinearGradient line(0, 0, width, 0);
            line.setColorAt(0, kAccent);
            line.setColorAt(1, QColor(0x5A, 0x26, 0x04));
            p.fillRect(0, 0, width, 3, line);
        });
    }
    // The DPI bar's track is raised with a 1 px line at x 3. The filled bar goes from light orange
    // at the top to the accent at the bottom.
    draw(QStringLiteral("mouse/dpi_bar_1.png"), 7, 132, [](QPainter& p) {
        p.fillRect(0, 0, 7, 132, kRaised);
        p.fillRect(3, 0, 1, 132, kLine);
    });
    draw(QStringLiteral("mouse/dpi_bar_2.png"), 7, 132, [](QPainter& p) {
        QLinearGradient fill(0, 0, 0, 132);
        fill.setColorAt(0, QColor(0xFF, 0xB0, 0x40));
        fill.setColorAt(1, kAccent);
        p.fillRect(0, 0, 7, 132, fill);
    });
    draw(QStringLiteral("dpi_value.png"), 26, 11,
         [](QPainter& p) { p.fillRect(0, 0, 26, 11, kRaised); });
}

void batteries() {
    // The outline runs from y 4 to 60 with a 10 px cap above it. The level fill runs from fillTop
    // down to y 57. fillTop 57 leaves it empty, and 7 fills 50 px. Every filled variant uses 7 and
    // differs only in colour.
    auto shell = [](QPainter& p, const QColor& inside, int fillTop) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kGrey, 1.5));
        p.setBrush(kPanel);
        p.drawRoundedRect(QRectF(2, 4, 26, 56), 3, 3);
        p.fillRect(QRectF(10, 0, 10, 4), kGrey);
        if (fillTop < 57) {
            p.fillRect(QRectF(5, fillTop, 20, 57 - fillTop), inside);
        }
    };
    draw(QStringLiteral("battery_empty.png"), 30, 61, [&](QPainter& p) { shell(p, kPanel, 57); });
    draw(QStringLiteral("battery_full.png"), 30, 61,
         [&](QPainter& p) { shell(p, QColor(0x3C, 0xC8, 0x50), 7); });
    // The level fills in the colours of the legend's dots below.
    draw(QStringLiteral("battery_half.png"), 30, 61, [&](QPainter& p) { shell(p, kAccent, 7); });
    draw(QStringLiteral("battery_low.png"), 30, 61,
         [&](QPainter& p) { shell(p, QColor(0xE0, 0x30, 0x30), 7); });
    draw(QStringLiteral("battery_charging.png"), 30, 61,
         [&](QPainter& p) { shell(p, kAccent, 7); });
    // The lightning image has the bolt alone, without the battery shell.
    draw(QStringLiteral("battery_lighting.png"), 30, 61, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath bolt;
        bolt.moveTo(17, 14);
        bolt.lineTo(9, 33);
        bolt.lineTo(15, 33);
        bolt.lineTo(12, 48);
        bolt.lineTo(21, 27);
        bolt.lineTo(15, 27);
        bolt.closeSubpath();
        p.setPen(QPen(kPanel, 1));
        p.setBrush(QColor(0xFF, 0xE0, 0x40));
        p.drawPath(bolt);
    });
    const std::pair<const char*, QColor> dots[] = {{"battery_green.png", QColor(0x3C, 0xC8, 0x50)},
                                                   {"battery_orange.png", kAccent},
                                                   {"battery_red.png", QColor(0xE0, 0x30, 0x30)}};
    for (const auto& [name, colour] : dots) {
        // The legend dots are 8 px circles in the same three colours as the full, half and low
        // levels.
        draw(QString::fromLatin1(name), 8, 8, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(0, 0, 8, 8));
        });
    }
}

void lists() {
    for (bool open : {true, false}) {
        draw(open ? QStringLiteral("foldr_open.png") : QStringLiteral("foldr_close.png"), 16, 16,
             [&](QPainter& p) {
                 p.setRenderHint(QPainter::Antialiasing, true);
                 p.setPen(QPen(kAccent, 1));
                 p.setBrush(QColor(0x5A, 0x26, 0x04));
                 p.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 1.5, 1.5);
                 p.fillRect(QRectF(2, 2, 5, 2), kAccent);
                 // The open folder adds a filled accent sheet over the lower part of the folder.
                 if (open) {
                     p.setBrush(kAccent);
                     p.drawRect(QRectF(3.5, 7.5, 11, 6));
                 }
             });
    }
    const std::pair<const char*, int> steps[] = {
        {"macro_up.png", 0}, {"macro_down.png", 1}, {"macro_time.png", 2}};
    // kind 0 is a grey up arrow, 1 an accent down arrow, 2 a grey clock. The arrow's head points
    // to y 1 or y 11, and its 3 px stem takes the other 4 px.
    for (const auto& [name, kind] : steps) {
        draw(QString::fromLatin1(name), 12, 12, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            if (kind == 2) {
                p.setPen(QPen(kGrey, 1.2));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRectF(1, 1, 10, 10));
                p.drawLine(QPointF(6, 6), QPointF(6, 3));
                p.drawLine(QPointF(6, 6), QPointF(8.5, 6));
            } else {
                QPainterPath arrow;
                const bool up = kind == 0;
                arrow.moveTo(6, up ? 1 : 11);
                arrow.lineTo(11, up ? 7 : 5);
                arrow.lineTo(1, up ? 7 : 5);
                arrow.closeSubpath();
                p.setPen(Qt::NoPen);
                p.setBrush(up ? kGrey : kAccent);
                p.drawPath(arrow);
                p.fillRect(QRectF(4.5, up ? 7 : 1, 3, 4), up ? kGrey : kAccent);
            }
        });
    }
    // An unchecked swatch has a 1 px outline on half pixels. A checked one has a 2 px white
    // border.
    draw(QStringLiteral("color_select_nr.png"), 21, 20, [](QPainter& p) {
        p.setPen(QPen(kLine, 1));
        p.setBrush(kPanel);
        p.drawRect(QRectF(0.5, 0.5, 20, 19));
    });
    draw(QStringLiteral("color_select_check.png"), 21, 20, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(kPanel);
        p.drawRect(QRectF(1, 1, 19, 18));
    });
}

void frames() {
    const struct {
        const char* name;
        int width;
        int height;
    } plain[] = {{"Frame_common.bmp", 429, 140},
                 {"Frame_DPI.bmp", 429, 140},
                 {"Frame_warning.bmp", 319, 102},
                 {"Frame_Macro_Manager.bmp", 528, 365}};
    for (const auto& f : plain) {
        // Frames are drawn opaque (the last argument false), and their ".bmp" names save them as
        // RGB32.
        draw(
            QString::fromLatin1(f.name), f.width, f.height,
            [&](QPainter& p) { frame(p, f.width, f.height, QString()); }, false);
    }
    draw(
        QStringLiteral("Frame_Lighting_Setting.bmp"), 230, 82,
        [](QPainter& p) {
            p.fillRect(0, 0, 230, 82, kInset);
            p.setPen(QPen(kRaised, 1));
            p.drawRect(0, 0, 229, 81);
        },
        false);
    // Both progress frames share one frame and a 12 px bar at y 66. Only "_ov" fills the bar with
    // the gradient.
    for (bool filled : {false, true}) {
        draw(
            filled ? QStringLiteral("Frame_progress_ov.bmp")
                   : QStringLiteral("Frame_progress_nr.bmp"),
            429, 140,
            [&](QPainter& p) {
                frame(p, 429, 140, QString());
                QLinearGradient bar(0, 0, 429, 0);
                bar.setColorAt(0, kAccent);
                bar.setColorAt(1, QColor(0xFF, 0xB0, 0x40));
                p.fillRect(0, 66, 429, 12, filled ? QBrush(bar) : QBrush(kRaised));
            },
            false);
    }
}

void resourcesFolder() {
    // The main window's background (bitmap 364).
    QImage background = blank(1127, 740, false);
    {
        // The main window's background: a radial glow, a 38 px title band, a 1 px accent line at y
        // 38, and the name in spaced bold letters.
        QPainter p(&background);
        QRadialGradient glow(QPointF(554, 362), 420);
        glow.setColorAt(0, QColor(0x1C, 0x1C, 0x1C));
        glow.setColorAt(1, kPanel);
        p.fillRect(0, 0, 1127, 740, glow);
        p.fillRect(0, 0, 1127, 38, QColor(0x09, 0x09, 0x09));
        p.fillRect(0, 38, 1127, 1, kAccent);
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(15);
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        p.setFont(font);
        p.setPen(kGrey);
        p.drawText(QRect(36, 0, 400, 38), Qt::AlignVCenter, QStringLiteral("VARLO"));
    }
    // A few grey levels and the accent: kept as a palette image, which the window decodes and
    // holds at one byte a pixel. Only when the palette holds every colour exactly.
    const QImage indexed = background.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    // ThresholdDither keeps colours from being mixed into patterns. Converting back and comparing
    // shows whether the palette lost anything. If it did, the full-colour image is saved instead.
    save(resources, QStringLiteral("bmp/364.png"),
         indexed.convertToFormat(background.format()) == background ? indexed : background);

    // The colour palette (bitmap 287): two fields of hue and lightness, gaps exactly 0F0F0F.
    QImage palette(500, 291, QImage::Format_RGB32);
    // Everything outside the fields stays kGap.
    palette.fill(kGap);
    // First field, 204x244 at (18, 26): hue runs left to right, and lightness falls from 0.95 at
    // the top to about 0.054 at y 269.
    for (int y = 26; y < 270; ++y) {
        for (int x = 18; x < 222; ++x) {
            const double hue = (x - 18) / 204.0;
            const double light = 1.0 - (y - 26) / 244.0;
            palette.setPixelColor(x, y,
                                  QColor::fromHslF(static_cast<float>(hue), 1.0F,
                                                   static_cast<float>(0.05 + 0.9 * light)));
        }
    }
    // Second field, 229x164 at (244, 26): hue runs left to right, and saturation falls from 1 at
    // the top to nearly 0 at the bottom, at lightness 0.5.
    for (int y = 26; y < 190; ++y) {
        for (int x = 244; x < 473; ++x) {
            const double hue = (x - 244) / 229.0;
            const double saturation = 1.0 - (y - 26) / 164.0;
            palette.setPixelColor(
                x, y,
                QColor::fromHslF(static_cast<float>(hue), static_cast<float>(saturation), 0.5F));
        }
    }
    {
        QPainter p(&palette);
        // A 58x58 square in 1F1F1F at (245, 212), below the second field.
        p.fillRect(245, 212, 58, 58, QColor(0x1F, 0x1F, 0x1F));
    }
    // No generated colour may equal the gap colour, or a click on it would be ignored.
    for (int y = 0; y < palette.height(); ++y) {
        for (int x = 0; x < palette.width(); ++x) {
            // Only pixels inside the two fields are checked, so the gaps and the square keep their
            // colours. A field pixel that came out as kGap is moved to 101010.
            const bool field = (x >= 18 && x < 222 && y >= 26 && y < 270) ||
                               (x >= 244 && x < 473 && y >= 26 && y < 190);
            if (field && palette.pixelColor(x, y) == kGap) {
                palette.setPixelColor(x, y, QColor(0x10, 0x10, 0x10));
            }
        }
    }
    save(resources, QStringLiteral("bmp/287.png"), palette);

    // The application icon: 128 embedded, and the icon theme's sizes drawn at each size.
    auto drawIcon = [](int size) {
        // The icon is drawn on a 128 grid and scaled. At 24 px and below, the pen is 8 so the line
        // stays visible. At 16 px that gives 8 x 0.125 = 1 px, and at 32 px 4 x 0.25 = 1 px.
        // p.end() finishes painting before the image is returned.
        QImage icon = blank(size, size);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(size / 128.0, size / 128.0);
        p.setPen(Qt::NoPen);
        p.setBrush(kPanel);
        p.drawRoundedRect(QRectF(4, 4, 120, 120), 26, 26);
        QPainterPath mouse;
        mouse.addRoundedRect(QRectF(40, 22, 48, 84), 24, 24);
        p.setBrush(kRaised);
        p.setPen(QPen(kAccent, size <= 24 ? 8 : 4));
        p.drawPath(mouse);
        p.drawLine(QPointF(64, 24), QPointF(64, 56));
        p.end();
        return icon;
    };
    // The 128 image is written twice: once as icon/128.png, and again among the hicolor sizes.
    save(resources, QStringLiteral("icon/128.png"), drawIcon(128));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        save(resources, QStringLiteral("hicolor/%1x%1/apps/varlo.png").arg(size), drawIcon(size));
    }

    // Scroll-bar arrows (188 up, 187 down): three frames each, normal, hover, pressed.
    for (bool down : {false, true}) {
        // Three 14 px frames side by side in a 42x14 strip, frame n starting at x = 14n: grey,
        // accent, then white chevron.
        QImage strip = blank(3 * 14, 14);
        {
            QPainter p(&strip);
            for (int frameIndex = 0; frameIndex < 3; ++frameIndex) {
                const QColor colour = frameIndex == 0   ? kGrey
                                      : frameIndex == 1 ? kAccent
                                                        : Qt::white;
                p.fillRect(frameIndex * 14, 0, 14, 14, kRaised);
                chevron(p, QRectF(frameIndex * 14, 0, 14, 14), down, colour);
            }
        }
        // The down strip is saved as 187 and the up strip as 188.
        save(resources, down ? QStringLiteral("png/187.png") : QStringLiteral("png/188.png"),
             strip);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QGuiApplication starts, so no display is needed. Wrong
    // arguments exit with 2, after the application object exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: skingen <skins folder> <resource folder>\n");
        return 2;
    }
    skins = QString::fromLocal8Bit(argv[1]);
    resources = QString::fromLocal8Bit(argv[2]);
    // By rateQuarter's corners: 125 Hz upper left, 1000 Hz upper right, 500 Hz lower right, 250 Hz
    // lower left.
    rateQuarter(QStringLiteral("125hz"), 0);
    rateQuarter(QStringLiteral("1000hz"), 1);
    rateQuarter(QStringLiteral("500hz"), 2);
    rateQuarter(QStringLiteral("250hz"), 3);
    for (int minutes = 1; minutes <= power_dial::kLevels; ++minutes) {
        powerDial(minutes);
    }
    mousePicture();
    // Round number marks are drawn for 1 to 7 and 9, at 24x24. Serial badges are drawn for every
    // number from 1 to 9, at 21x19.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9}) {
        numberMark(QStringLiteral("mouse/number%1.png").arg(n), n, 24, 24, false);
    }
    for (int n = 1; n <= 9; ++n) {
        numberMark(QStringLiteral("mouse/serial_number%1.png").arg(n), n, 21, 19, true);
    }
    buttons();
    menusAndHeaders();
    sliders();
    batteries();
    lists();
    frames();
    resourcesFolder();
    // The count covers only images written. Failures do not stop the run, but any failure makes
    // the exit code 1.
    std::printf("skingen: %d images\n", written);
    return failed == 0 ? 0 : 1;
}
