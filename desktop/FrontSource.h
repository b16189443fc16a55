// Which source tells the program in front on this desk. One source wins, so two never report
// different windows in turn: the compositor's own (i3 IPC on sway and i3, the Plasma window
// management protocol or KWin's scripting on KDE Plasma Wayland, Varlo's GNOME Shell extension on
// GNOME Wayland), which sees Wayland and X11 windows alike, before the X server's
// _NET_ACTIVE_WINDOW, which sees only X11 windows (all of them in an X11 session, the XWayland
// ones on a Wayland desk). A source that does not work gives way to the next.
#pragma once

#include <string>
#include <vector>

namespace varlo {

enum class FrontSource {
    I3Ipc,          // $SWAYSOCK or $I3SOCK
    PlasmaWindows,  // org_kde_plasma_window_management on KDE Plasma Wayland
    KWinScript,     // a KWin script reporting over D-Bus (KDE Plasma Wayland)
    GnomeExtension, // Varlo's GNOME Shell extension (GNOME Wayland)
    X11,            // _NET_ACTIVE_WINDOW on the X server Varlo runs on
};

// What the environment says of the desk.
struct DeskEnvironment {
    std::string swaySocket;     // $SWAYSOCK
    std::string i3Socket;       // $I3SOCK
    std::string waylandDisplay; // $WAYLAND_DISPLAY
    std::string currentDesktop; // $XDG_CURRENT_DESKTOP (colon-separated names)
    bool onX11 = false;         // the application runs on an X server (XWayland included)
};

DeskEnvironment DeskFromEnvironment(bool onX11);

// The sources to try on this desk, best first.
std::vector<FrontSource> FrontSourcesFor(const DeskEnvironment& desk);

// A short name of a source, for the log and the programs dialog.
const char* FrontSourceName(FrontSource source);

// What would make following work (or see Wayland windows too) where the winning source is
// `working` (none: nothing works). Empty where nothing is missing.
std::string FrontSourceAdvice(const DeskEnvironment& desk, const FrontSource* working);

} // namespace varlo
