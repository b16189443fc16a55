// The screen as the layout needs it.
#pragma once

#include <QRect>
#include <QSize>

namespace varlo {

struct ScreenMetrics {
    QSize fullScreen; // the client area a maximised window gets
    QRect workArea;   // the desktop without panels
    double logicalDpi = 96.0;

    float uiScale() const { return fullScreen.width() > 2500 ? 2.0F : 1.0F; }
    float dpiScale() const { return static_cast<float>(logicalDpi / 96.0); }
};

ScreenMetrics QueryScreenMetrics();

} // namespace varlo
