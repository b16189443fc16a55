/*
 * Shows a small half-transparent window that does not take focus, in one of two layouts: three
 * lines from SetLines, or a caption and a profile name from SetProfileName. Each setter stores the
 * text, switches the layout and asks for a repaint. paintEvent draws the image Render builds, and
 * ShowAtWorkAreaCorner places the window in the bottom-right corner of the owner's screen work
 * area.
 */
#include "mainwindow/COSDDialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdio>

#include "platform/Painting.h"
#include "platform/PlacedWindows.h"
#include "platform/UiGlobals.h"
#include "ui/CControlBase.h"

namespace varlo {

namespace {
constexpr COLORREF kBackground = 0x00A449A4;
constexpr int kWidth = 180;
constexpr int kHeight = 140;
} // namespace

COSDDialog::COSDDialog() : Window(nullptr, PlacedWindowFlags(PlacedKind::Display)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Varlo OSD"));
    // Alpha 128; opaque where no compositor runs.
    setWindowOpacity(128.0 / 255.0);
    const float s = ui().uiScale;
    resize(scaled(kWidth, s), scaled(kHeight, s));
}

// The large second line starts further right when shorter: 5 characters at 16, 4 at 34 and
// anything else at 50, in design units.
int COSDDialog::Line2X(const QString& text) {
    return text.size() == 5 ? 16 : text.size() == 4 ? 34 : 50;
}

// The third line starts at 50 for 6 characters and at 57 otherwise.
int COSDDialog::Line3X(const QString& text) {
    return text.size() == 6 ? 50 : 57;
}

void COSDDialog::SetLines(QString level, QString dpi, QString rate) {
    line1 = std::move(level);
    line2 = std::move(dpi);
    line3 = std::move(rate);
    showsName_ = false;
    // Read by screen readers when it shows: what it says, in one line.
    setAccessibleDescription(QStringList{line1, line2, line3}.join(QLatin1Char(' ')));
    update();
}

void COSDDialog::SetProfileName(QString caption, QString name) {
    line1 = std::move(caption);
    line2 = std::move(name);
    line3.clear();
    showsName_ = true;
    setAccessibleDescription(QStringList{line1, line2}.join(QLatin1Char(' ')));
    update();
}

void COSDDialog::ShowAtWorkAreaCorner(const QWidget& owner) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // With no screen at all, a 1920 by 1080 area is assumed.
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // On native Wayland the display shows only while the owner is visible, as a transient of the
    // owner's window. The note about this is printed once per process.
    if (OnNativeWayland()) {
        if (!owner.isVisible()) {
            static bool said = false;
            if (!said) {
                said = true;
                std::fprintf(stderr, "varlo: on this Wayland desktop the on-screen display shows "
                                     "only while the window does\n");
            }
            return;
        }
        // winId() creates the native window, so windowHandle() exists to take the owner as its
        // transient parent.
        winId();
        windowHandle()->setTransientParent(owner.windowHandle());
    }
    // QRect's right and bottom are inclusive, hence the + 1. On a 1920-wide area starting at x 0,
    // a 180-wide window goes to x 1740 at scale 1.
    move(area.right() + 1 - width(), area.bottom() + 1 - height());
    show();
}

QImage COSDDialog::Render() const {
    const float s = ui().uiScale;
    // The image is filled with the background colour first, so every pixel is painted, as
    // WA_OpaquePaintEvent expects.
    QImage image(width(), height(), QImage::Format_RGB32);
    QPainter painter(&image);
    FillRect(painter, {0, 0, width(), height()}, kBackground);
    const QString face = ui().controlFontFace;
    const QFont small = MakeCellHeightFont(scaled(24, s), face, QFont::Bold);
    const QFont large = MakeCellHeightFont(scaled(48, s), face, QFont::Normal);
    auto line = [&](const QString& text, const QFont& font, int x, int y, int height) {
        DrawText(painter, {scaled(x, s), scaled(y, s), width(), scaled(y + height, s)}, text,
                 DT_LEFT | DT_SINGLELINE, TEXT_WHITE, font);
    };
    // In the name layout, both lines are centred between 8-unit margins in the small font and cut
    // with an ellipsis when too wide.
    if (showsName_) {
        auto centred = [&](const QString& text, int y, int height) {
            DrawText(painter,
                     {scaled(8, s), scaled(y, s), width() - scaled(8, s), scaled(y + height, s)},
                     text, DT_CENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS, TEXT_WHITE, small);
        };
        centred(line1, 36, 24);
        centred(line2, 76, 24);
        return image;
    }
    line(line1, small, 58, 20, 24);
    line(line2, large, Line2X(line2), 44, 48);
    line(line3, small, Line3X(line3), 92, 24);
    return image;
}

void COSDDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

} // namespace varlo
