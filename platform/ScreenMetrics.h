// The screen as the layout needs it: the work area of the screen the window is on, Qt's device
// pixel ratio there, and the window's scale chosen from both (desktop/ScaleSteps).
#pragma once

#include <QRect>
#include <QSize>

class QScreen;

namespace varlo {

struct ScreenMetrics {
    QSize fullScreen; // the screen's size in logical pixels
    QRect workArea;   // the desktop without panels
    double logicalDpi = 96.0;
    double deviceRatio = 1.0; // Qt's device pixel ratio on that screen

    // Varlo's own factor for a window of the design size: the largest step that fits, with
    // Qt's ratio taken out (it scales the window itself).
    float uiScaleFor(QSize design) const;
    float dpiScale() const { return static_cast<float>(logicalDpi / 96.0); }
};

// The metrics of `screen` (the primary screen when null).
ScreenMetrics QueryScreenMetrics(const QScreen* screen = nullptr);

} // namespace varlo
