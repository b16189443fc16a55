// Every top-level window that maps or goes, as the X server tells it, so a check waits for a
// window that shows only briefly (the progress dialog) instead of polling for it and missing
// it on a busy machine. Prints "ready" once it listens, then one line per event:
// "map WINDOW WIDTH HEIGHT", "unmap WINDOW", "destroy WINDOW" (WINDOW in hex). Windows a window
// manager frames are followed inside their frame. Ends when its X connection does.
// usage: window_events
#include "XcbReply.h"

#include <cstdio>

namespace {

using xcbcheck::Reply;

void listenTo(xcb_connection_t* c, xcb_window_t window) {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "window_events: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    listenTo(c, root);
    xcb_flush(c);
    // Once the server has the selection, nothing mapped from here on is missed.
    Reply<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
        switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (created->parent == root) {
                listenTo(c, created->window); // a frame: its client maps inside it
                xcb_flush(c);
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            const Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(c, xcb_get_geometry(c, mapped->window), nullptr));
            if (geometry) {
                std::printf("map 0x%x %u %u\n", mapped->window, geometry->width, geometry->height);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            std::printf("unmap 0x%x\n",
                        reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window);
            break;
        case XCB_DESTROY_NOTIFY:
            std::printf("destroy 0x%x\n",
                        reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window);
            break;
        default:
            break;
        }
        std::fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}
