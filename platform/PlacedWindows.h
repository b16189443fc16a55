// Windows Varlo places itself and that never take the focus: menus and their submenus, the
// on-screen display, the progress display. On X11 (XWayland included) they are override-redirect,
// so no window manager moves, centres or focuses them (sway centres and focuses a managed tool
// window, and the program-in-front watch would see Varlo come to the front). On native Wayland a
// menu is a popup of its owner's surface, placed by the compositor beside its box.
#pragma once

#include <Qt>

namespace varlo {

enum class PlacedKind {
    Menu,     // a menu or submenu beside its box
    Display,  // the on-screen display in a corner of the screen
    Progress, // the progress display over the window; the pointer passes through it
};

// The window flags of such a window on the platform the application runs on.
Qt::WindowFlags PlacedWindowFlags(PlacedKind kind);
// The application runs on native Wayland: the compositor places popups, and a window cannot
// choose where it shows.
bool OnNativeWayland();

} // namespace varlo
