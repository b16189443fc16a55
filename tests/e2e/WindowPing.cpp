// Waits until the program that owns WINDOW has handled every X event sent to it before: a
// _NET_WM_PING goes to the window and its answer comes back to the root window, in the order of
// the program's events. The answer is sent while the program reads its events, before it hands
// them to its windows, so the ping goes TIMES times (default 2): the second is read only after
// the events read with the first were handled. Exits 1 when no answer comes within 10 seconds.
// usage: window_ping WINDOW [TIMES]
#include "XcbReply.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

using xcbcheck::atom;
using xcbcheck::Reply;

// The answer to ping `serial` within the deadline.
bool answered(xcb_connection_t* c, xcb_atom_t ping, uint32_t serial,
              std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
                continue;
            }
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            if (message->format == 32 && message->data.data32[0] == ping &&
                message->data.data32[3] == static_cast<uint32_t>(getpid()) &&
                message->data.data32[4] == serial) {
                return true;
            }
        }
        if (xcb_connection_has_error(c) != 0) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_ping WINDOW [TIMES]\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int times = argc > 2 ? std::atoi(argv[2]) : 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "window_ping: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Qt answers to the root window with one of these masks (which, depends on its version).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c, "_NET_WM_PING");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; i < times; ++i) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = XCB_CURRENT_TIME; // the program keeps its own clock
        message.data.data32[2] = window;
        // Whose ping and which: another check's late answer is not ours.
        message.data.data32[3] = static_cast<uint32_t>(getpid());
        message.data.data32[4] = static_cast<uint32_t>(i + 1);
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char*>(&message));
        xcb_flush(c);
        if (!answered(c, ping, message.data.data32[4], deadline)) {
            std::fprintf(stderr, "window_ping: window 0x%x did not answer\n", window);
            xcb_disconnect(c);
            return 1;
        }
    }
    xcb_disconnect(c);
    return 0;
}
