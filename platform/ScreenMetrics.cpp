#include "platform/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace varlo {

ScreenMetrics QueryScreenMetrics() {
    ScreenMetrics metrics;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        metrics.fullScreen = QSize(1920, 1080);
        metrics.workArea = QRect(0, 0, 1920, 1080);
        return metrics;
    }
    metrics.fullScreen = screen->availableGeometry().size();
    metrics.workArea = screen->availableGeometry();
    metrics.logicalDpi = screen->logicalDotsPerInchX();
    return metrics;
}

} // namespace varlo
