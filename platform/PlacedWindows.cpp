#include "platform/PlacedWindows.h"

#include <QGuiApplication>

namespace varlo {

bool OnNativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Qt::WindowFlags PlacedWindowFlags(PlacedKind kind) {
    if (OnNativeWayland()) {
        // A tool tip is an xdg_popup without a grab: the owner's pointer moves still reach the
        // menu's hover logic, and it is never a toplevel the compositor would focus.
        if (kind == PlacedKind::Menu || kind == PlacedKind::Display) {
            return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        }
        return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
               Qt::WindowTransparentForInput;
    }
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                            Qt::WindowDoesNotAcceptFocus;
    if (kind == PlacedKind::Display) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    if (kind == PlacedKind::Progress) {
        flags |= Qt::WindowTransparentForInput;
    }
    return flags;
}

} // namespace varlo
