/*
 * Captures the relevant environment variables in a DeskEnvironment. FrontSourcesFor turns it into
 * the ordered list of sources to try, and FrontSourceAdvice builds a hint from the same values and
 * the source that won. Names is the shared test of XDG_CURRENT_DESKTOP's colon-separated list; it
 * matches case-sensitively and whole names only.
 */
#include "desktop/FrontSource.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace varlo {

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// XDG_CURRENT_DESKTOP names desktops separated by colons ("ubuntu:GNOME").
bool Names(const std::string& desktops, std::string_view wanted) {
    size_t start = 0;
    // The loop runs while start <= size so that an empty last field is still compared. For
    // "ubuntu:GNOME" it checks "ubuntu" at 0..6, then "GNOME" at 7..12.
    while (start <= desktops.size()) {
        const size_t end = std::min(desktops.find(':', start), desktops.size());
        if (std::string_view(desktops).substr(start, end - start) == wanted) {
            return true;
        }
        start = end + 1;
    }
    return false;
}
} // namespace

DeskEnvironment DeskFromEnvironment(bool onX11) {
    DeskEnvironment desk;
    desk.swaySocket = Env("SWAYSOCK");
    desk.i3Socket = Env("I3SOCK");
    desk.waylandDisplay = Env("WAYLAND_DISPLAY");
    desk.currentDesktop = Env("XDG_CURRENT_DESKTOP");
    desk.onX11 = onX11;
    return desk;
}

std::vector<FrontSource> FrontSourcesFor(const DeskEnvironment& desk) {
    std::vector<FrontSource> sources;
    // The order of the pushes is the ranking. Several blocks can apply, and KDE adds two sources:
    // the Plasma protocol before the KWin script.
    if (!desk.swaySocket.empty() || !desk.i3Socket.empty()) {
        sources.push_back(FrontSource::I3Ipc);
    }
    if (!desk.waylandDisplay.empty() && Names(desk.currentDesktop, "KDE")) {
        sources.push_back(FrontSource::PlasmaWindows);
        sources.push_back(FrontSource::KWinScript);
    }
    if (!desk.waylandDisplay.empty() && Names(desk.currentDesktop, "GNOME")) {
        sources.push_back(FrontSource::GnomeExtension);
    }
    if (desk.onX11) {
        sources.push_back(FrontSource::X11);
    }
    return sources;
}

const char* FrontSourceName(FrontSource source) {
    switch (source) {
    case FrontSource::I3Ipc:
        return "i3 IPC";
    case FrontSource::PlasmaWindows:
        return "Plasma window management";
    case FrontSource::KWinScript:
        return "KWin script";
    case FrontSource::GnomeExtension:
        return "GNOME Shell extension";
    case FrontSource::X11:
        return "X11";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::string FrontSourceAdvice(const DeskEnvironment& desk, const FrontSource* working) {
    const bool wayland = !desk.waylandDisplay.empty();
    const bool x11Only = working != nullptr && *working == FrontSource::X11;
    // Advice is empty when a source works, unless that source is X11 on a Wayland desk, where
    // Wayland-native windows would go unseen.
    if (working != nullptr && !(wayland && x11Only)) {
        return {};
    }
    // The prefix appears only when X11 works; with nothing working the hint stands alone.
    const std::string seen = x11Only ? "only X11 programs are followed: " : "";
    if (wayland && Names(desk.currentDesktop, "GNOME")) {
        return seen + "switch on Varlo's GNOME Shell extension (gnome-extensions enable "
                      "varlo-focus@varlo.github.io, then log in again)";
    }
    if (wayland && Names(desk.currentDesktop, "KDE")) {
        return seen + "install Varlo's varlo.desktop (it grants the Plasma window management "
                      "protocol) or allow KWin scripts over D-Bus";
    }
    if (wayland) {
        return seen + "this Wayland desktop tells no program which window is in front; sway, "
                      "i3, KDE Plasma and GNOME (with Varlo's extension) do";
    }
    // Not Wayland, and, having passed the check above, nothing works, so no prefix applies here.
    return "no window manager tells which window is in front: run one that sets "
           "_NET_ACTIVE_WINDOW, or sway, KDE Plasma or GNOME";
}

} // namespace varlo
