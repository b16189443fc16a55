// A notification area for the real-window checks, as a desktop panel provides one on X11: it
// owns the system tray selection of its screen, embeds every icon that asks to dock (XEmbed) in a
// small window of its own at the top right of the screen, and prints "icon WINDOW" for each, so
// a check can click the icon as a user would. Ends when its X connection does.
#include "XcbReply.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using xcbcheck::atom;

void sendMessage(xcb_connection_t* c, xcb_window_t to, xcb_atom_t type, uint32_t mask,
                 const uint32_t (&data)[5], xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(c, 0, to, mask, reinterpret_cast<const char*>(&event));
}

constexpr uint32_t kDockRequest = 0;    // SYSTEM_TRAY_REQUEST_DOCK
constexpr uint32_t kEmbeddedNotify = 0; // XEMBED_EMBEDDED_NOTIFY
constexpr int kIconSize = 24;

} // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "tray_host: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    xcb_screen_t* screen = screens.data;

    // The panel: left alone by the window manager, at the top right.
    const xcb_window_t panel = xcb_generate_id(c);
    const uint32_t values[] = {0x404040, 1,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
    const int16_t x = static_cast<int16_t>(screen->width_in_pixels - 200);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, screen->root, x, 0, 200, 32, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const std::string title = "tray";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.c_str());
    xcb_map_window(c, panel);

    const xcb_atom_t selection = atom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    const xcb_atom_t opcode = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t manager = atom(c, "MANAGER");
    const xcb_atom_t xembed = atom(c, "_XEMBED");
    xcb_set_selection_owner(c, panel, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner == panel;
    std::free(owner);
    if (!owned) {
        std::fprintf(stderr, "tray_host: another program owns the tray\n");
        return 1;
    }
    // Clients that started first learn that a tray is there.
    sendMessage(c, screen->root, manager, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                {XCB_CURRENT_TIME, selection, panel, 0, 0}, screen->root);
    xcb_flush(c);
    std::printf("ready %u\n", panel);
    std::fflush(stdout);

    int icons = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == opcode && message->data.data32[1] == kDockRequest) {
                const xcb_window_t icon = message->data.data32[2];
                const uint32_t size[] = {kIconSize, kIconSize};
                xcb_reparent_window(c, icon, panel, static_cast<int16_t>(4 + 28 * icons), 4);
                xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     size);
                sendMessage(c, icon, xembed, XCB_EVENT_MASK_NO_EVENT,
                            {XCB_CURRENT_TIME, kEmbeddedNotify, 0, panel, 0}, icon);
                xcb_map_window(c, icon);
                xcb_flush(c);
                ++icons;
                std::printf("icon %u\n", icon);
                std::fflush(stdout);
            }
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
