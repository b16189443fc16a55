// The on-screen display of a DPI or report-rate change made on the mouse (the level, the DPI and
// the report rate), or of a profile the program in front switched to (a caption and the
// profile's name): a translucent square at the bottom right of the work area that never takes
// the focus.
#pragma once

#include <QString>

#include "platform/Window.h"

namespace varlo {

class COSDDialog : public Window {
public:
    COSDDialog();

    void SetLines(QString level, QString dpi, QString rate);
    // A caption over a profile's name (the name cut to the square's width).
    void SetProfileName(QString caption, QString name);
    bool showsName() const { return showsName_; }
    // Bottom-right corner of the work area of the screen `owner` is on, topmost, shown without
    // activating. On native Wayland it is a popup of the owner's surface, so it shows only while
    // the owner does (said once on standard error otherwise).
    void ShowAtWorkAreaCorner(const QWidget& owner);
    QImage Render() const;

    QString line1;
    QString line2;
    QString line3;

    // x of line 2 by its length (characters), and of line 3.
    static int Line2X(const QString& text);
    static int Line3X(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsName_ = false;
};

} // namespace varlo
