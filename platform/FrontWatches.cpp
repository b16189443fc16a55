/*
 * Picks the FrontWatch subclass for a front source. The new watch is kept only if it reports
 * running right after construction; otherwise the caller gets null.
 */
#include "platform/FrontWatches.h"

#include "platform/GnomeFocusWatch.h"
#include "platform/KWinScriptFocusWatch.h"
#include "platform/PlasmaWindowsWatch.h"
#include "platform/SwayFocusWatch.h"

namespace varlo {

std::unique_ptr<FrontWatch> MakeFrontWatch(FrontSource source, const DeskEnvironment& desk) {
    std::unique_ptr<FrontWatch> watch;
    switch (source) {
    case FrontSource::I3Ipc:
        // Sway's socket is used when both are set; an empty path is still handed to the watch.
        watch = std::make_unique<SwayFocusWatch>(
            QString::fromStdString(!desk.swaySocket.empty() ? desk.swaySocket : desk.i3Socket));
        break;
    case FrontSource::KWinScript:
        watch = std::make_unique<KWinScriptFocusWatch>();
        break;
    case FrontSource::GnomeExtension:
        watch = std::make_unique<GnomeFocusWatch>();
        break;
    case FrontSource::PlasmaWindows:
        watch = std::make_unique<PlasmaWindowsWatch>();
        break;
    case FrontSource::X11:
        // X11 gets no watch here, so null is returned for it.
        break;
    }
    if (watch && !watch->running()) {
        watch.reset();
    }
    return watch;
}

} // namespace varlo
