/*
 * Reads a QScreen's size, work area, logical DPI and device pixel ratio, and turns them into
 * Varlo's factor through ChooseScale, of whose result only the varlo member is used.
 */
#include "platform/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include "desktop/ScaleSteps.h"

namespace varlo {

float ScreenMetrics::uiScaleFor(QSize design) const {
    return static_cast<float>(ChooseScale(design.width(), design.height(), workArea.width(),
                                          workArea.height(), deviceRatio)
                                  .varlo);
}

ScreenMetrics QueryScreenMetrics(const QScreen* screen) {
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    ScreenMetrics metrics;
    // With no screen at all, a 1920 by 1080 screen is assumed, with the default 96 DPI and ratio
    // 1.
    if (screen == nullptr) {
        metrics.fullScreen = QSize(1920, 1080);
        metrics.workArea = QRect(0, 0, 1920, 1080);
        return metrics;
    }
    metrics.fullScreen = screen->geometry().size();
    metrics.workArea = screen->availableGeometry();
    metrics.logicalDpi = screen->logicalDotsPerInchX();
    metrics.deviceRatio = screen->devicePixelRatio();
    return metrics;
}

} // namespace varlo
