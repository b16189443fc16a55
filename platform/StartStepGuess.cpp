/*
 * Guesses the start scale on its own X connection, without Qt: the size of the screen DISPLAY
 * names, replaced by _NET_WORKAREA's width and height where the window manager publishes them,
 * divided by QT_SCALE_FACTOR and given to ChooseScale, whose total is returned. Each step that
 * fails returns 1.
 */
#include "platform/StartStepGuess.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "desktop/ScaleSteps.h"

namespace varlo {

namespace {
// Qt's ratio where the user set one for every screen; the desktop's own is not known here.
double userScaleFactor() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    if (factor == nullptr || *factor == '\0') {
        return 1;
    }
    char* end = nullptr;
    const double value = std::strtod(factor, &end);
    // A value strtod cannot read, or one outside (0, 16), counts as 1; trailing text is not
    // checked, so "1.5x" gives 1.5.
    return end != factor && value > 0 && value < 16 ? value : 1;
}
} // namespace

double GuessStartStep(int designWidth, int designHeight) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only an unset platform or xcb talks to X here; "wayland", for example, returns 1.
    if (platform != nullptr && *platform != '\0' && std::string_view(platform) != "xcb") {
        return 1;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return 1;
    }
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // Steps to the screen DISPLAY named, e.g. the second root for ":0.1".
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0) {
        return 1;
    }
    const xcb_screen_t* screen = screens.data;
    int width = screen->width_in_pixels;
    int height = screen->height_in_pixels;
    // The first desktop's work area, where a window manager publishes one.
    constexpr std::string_view kWorkArea = "_NET_WORKAREA";
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection.get(), 1, kWorkArea.size(), kWorkArea.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(), atomCookie, nullptr), &std::free);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            connection.get(), 0, screen->root, atom->atom, XCB_ATOM_CARDINAL, 0, 4);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> area(
            xcb_get_property_reply(connection.get(), cookie, nullptr), &std::free);
        if (area && area->format == 32 && xcb_get_property_value_length(area.get()) >= 16) {
            uint32_t values[4];
            std::memcpy(values, xcb_get_property_value(area.get()), sizeof values);
            // A width or height outside 1 to 65535 keeps the whole screen's size.
            if (values[2] > 0 && values[3] > 0 && values[2] <= 65535 && values[3] <= 65535) {
                width = static_cast<int>(values[2]);
                height = static_cast<int>(values[3]);
            }
        }
    }
    const double ratio = userScaleFactor();
    // The logical size Qt would report, e.g. 3840 pixels at ratio 2 give 1920.
    return ChooseScale(designWidth, designHeight, static_cast<int>(width / ratio),
                       static_cast<int>(height / ratio), ratio)
        .total;
}

} // namespace varlo
