// The on-screen display of a DPI or report-rate change made on the mouse: a translucent square
// at the bottom right of the work area that never takes the focus, with the level, the DPI and
// the report rate.
#pragma once

#include <QString>

#include "platform/Window.h"

namespace varlo {

class COSDDialog : public Window {
public:
    COSDDialog();

    void SetLines(QString level, QString dpi, QString rate);
    // Bottom-right corner of the primary screen's work area, topmost, shown without activating.
    void ShowAtWorkAreaCorner();
    QImage Render() const;

    QString line1;
    QString line2;
    QString line3;

    // x of line 2 by its length (characters), and of line 3.
    static int Line2X(const QString& text);
    static int Line3X(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace varlo
