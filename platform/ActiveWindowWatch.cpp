/*
 * Watches the X11 active-window property and maps windows to process ids over Qt's own xcb
 * connection. The constructor interns the atoms, checks the X-Resource version, adds
 * property-change events on the root window and then installs itself as a native event filter.
 * nativeEventFilter then sees each root property change and, during a pick, the grabbed button
 * presses. A window's pid is asked of the server first and read from _NET_WM_PID only when the
 * server gives 0. Without a connection the queries give 0 and a pick is refused.
 */
#include "platform/ActiveWindowWatch.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include "desktop/WindowProperties.h"

namespace varlo {

namespace {
// The cursor font's crosshair (X11's XC_crosshair) and its mask glyph.
constexpr uint16_t kCrosshairGlyph = 34;
// Client windows lie a few levels under a window manager's frame.
constexpr int kFrameDepth = 4;

xcb_connection_t* xcb(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

// What the reply holds, for the checks of desktop/WindowProperties; nothing when there is none.
PropertyValue valueOf(xcb_get_property_reply_t* reply) {
    // A null reply, as after a failed request, becomes an empty value rather than a read through
    // null.
    if (reply == nullptr) {
        return {};
    }
    return {reply->type, reply->format,
            std::string_view(static_cast<const char*>(xcb_get_property_value(reply)),
                             static_cast<size_t>(xcb_get_property_value_length(reply)))};
}
} // namespace

QString ActiveWindowWatch::PlatformName() {
    return QGuiApplication::platformName();
}

// Without an X11 connection or a screen the constructor returns with connection_ still null:
// available() is then false and no filter is installed.
ActiveWindowWatch::ActiveWindowWatch() {
    auto* x11 =
        qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem == 0) {
        return;
    }
    // connection_ must be set before the atoms are interned, because Atom reads it.
    connection_ = c;
    root_ = screens.data->root;
    activeAtom_ = Atom("_NET_ACTIVE_WINDOW");
    pidAtom_ = Atom("_NET_WM_PID");
    wmStateAtom_ = Atom("WM_STATE");
    if (const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_res_id);
        extension != nullptr && extension->present) {
        // An absent extension or a failed version query leaves the server's pids unused.
        xcb_res_query_version_reply_t* version = xcb_res_query_version_reply(
            c, xcb_res_query_version(c, XCB_RES_MAJOR_VERSION, XCB_RES_MINOR_VERSION), nullptr);
        serverKnowsPids_ =
            version != nullptr && (version->server_major > 1 ||
                                   (version->server_major == 1 && version->server_minor >= 2));
        std::free(version);
    }
    // Property changes of the root window, added to what Qt already selects there.
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Setting the event mask replaces this client's whole mask on the root, so the mask already
    // there is OR-ed in first; otherwise the events Qt selected would stop.
    if (xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr)) {
        mask |= attributes->your_event_mask;
        std::free(attributes);
    }
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ActiveWindowWatch::~ActiveWindowWatch() {
    if (connection_ == nullptr) {
        return;
    }
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    // An ongoing pick ends without its callback, and the pointer is released.
    CancelPick();
    if (cursor_ != 0) {
        xcb_free_cursor(xcb(connection_), cursor_);
        xcb_flush(xcb(connection_));
    }
}

// With only_if_exists 0 a missing atom is created; a failed request gives 0.
uint32_t ActiveWindowWatch::Atom(const char* name) {
    xcb_connection_t* c = xcb(connection_);
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const uint32_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

uint32_t ActiveWindowWatch::ActiveWindow() {
    xcb_connection_t* c = xcb(connection_);
    // One 32-bit item of type WINDOW is asked for; ActiveWindowIn judges what the reply holds.
    const auto cookie = xcb_get_property(c, 0, root_, activeAtom_, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    const uint32_t window = ActiveWindowIn(valueOf(reply));
    std::free(reply);
    return window;
}

int ActiveWindowWatch::PidOf(uint32_t window) {
    if (window == 0 || window == root_) {
        return 0;
    }
    // A server pid of 0 means unknown, so _NET_WM_PID is tried next.
    const int pid = ServerPidOf(window);
    return pid != 0 ? pid : NetWmPidOf(window);
}

int ActiveWindowWatch::ServerPidOf(uint32_t window) {
    if (!serverKnowsPids_) {
        return 0;
    }
    xcb_connection_t* c = xcb(connection_);
    xcb_res_client_id_spec_t asked{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t* reply =
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &asked), nullptr);
    if (reply == nullptr) {
        return 0;
    }
    int pid = 0;
    // A client of another machine (TCP) or one the server cannot see has no process id here.
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem > 0 && pid == 0;
         xcb_res_client_id_value_next(&ids)) {
        // Only an id carrying the pid mask with exactly one 32-bit value is read; 0 or a value
        // above 0x3FFFFFFF counts as unknown, and the loop stops at the first usable pid.
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(ids.data) == 1) {
            const uint32_t value = *xcb_res_client_id_value_value(ids.data);
            pid = value > 0 && value <= 0x3FFFFFFFu ? static_cast<int>(value) : 0;
        }
    }
    std::free(reply);
    return pid;
}

int ActiveWindowWatch::NetWmPidOf(uint32_t window) {
    xcb_connection_t* c = xcb(connection_);
    const auto cookie = xcb_get_property(c, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    int pid = ProcessIdIn(valueOf(reply));
    std::free(reply);
    return pid;
}

uint32_t ActiveWindowWatch::ClientWindowOf(uint32_t window, int depth) {
    if (window == 0 || window == root_) {
        return 0;
    }
    xcb_connection_t* c = xcb(connection_);
    // Length 0: only whether WM_STATE exists matters, shown by a reply type other than None.
    xcb_get_property_reply_t* state = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, wmStateAtom_, XCB_ATOM_ANY, 0, 0), nullptr);
    const bool isClient = state != nullptr && state->type != XCB_ATOM_NONE;
    std::free(state);
    // At depth 0 a window without WM_STATE ends the search with 0, so the recursion is bounded:
    // from a pick, the clicked window and four levels below it are looked at.
    if (isClient || depth <= 0) {
        return isClient ? window : 0;
    }
    // A frame of the window manager: the client is among its children, the topmost first.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (tree == nullptr) {
        return 0;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree);
    uint32_t client = 0;
    // X lists children bottom to top in stacking order, so the loop runs from the end and stops at
    // the first client found.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && client == 0; --i) {
        client = ClientWindowOf(children[i], depth - 1);
    }
    std::free(tree);
    return client;
}

int ActiveWindowWatch::ActivePid() {
    return connection_ != nullptr ? PidOf(ActiveWindow()) : 0;
}

bool ActiveWindowWatch::PickWindow(std::function<void(int pid)> done) {
    if (connection_ == nullptr) {
        return false;
    }
    xcb_connection_t* c = xcb(connection_);
    // The crosshair cursor, black on white, is built on the first pick and kept until destruction;
    // the font is needed only to create it.
    if (cursor_ == 0) {
        const uint32_t font = xcb_generate_id(c);
        xcb_open_font(c, font, 6, "cursor");
        cursor_ = xcb_generate_id(c);
        xcb_create_glyph_cursor(c, cursor_, font, font, kCrosshairGlyph, kCrosshairGlyph + 1, 0, 0,
                                0, 0xFFFF, 0xFFFF, 0xFFFF);
        xcb_close_font(c, font);
    }
    // The grab sits on the root with owner_events off, so each press and release of the pick is
    // reported on the root window, which nativeEventFilter checks for.
    const auto cookie = xcb_grab_pointer(
        c, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor_, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, cookie, nullptr);
    const bool taken = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    // On failure done is dropped and false returned.
    if (taken) {
        picked_ = std::move(done);
    }
    return taken;
}

void ActiveWindowWatch::CancelPick() {
    if (picked_) {
        picked_ = nullptr; // whoever asked is gone: not called
        EndPick(0);
    }
}

void ActiveWindowWatch::EndPick(int pid) {
    xcb_ungrab_pointer(xcb(connection_), XCB_CURRENT_TIME);
    xcb_flush(xcb(connection_));
    // The callback is moved out and picked_ cleared before it runs, so a callback that starts
    // another pick keeps its new picked_.
    auto done = std::move(picked_);
    picked_ = nullptr;
    if (done) {
        done(pid);
    }
}

bool ActiveWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (connection_ == nullptr || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it lets those count too.
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->window == root_ && property->atom == activeAtom_) {
            // The property is read again, because the event only names it.
            const uint32_t window = ActiveWindow();
            // Window managers write the property again with the same window.
            if (window != lastActive_) {
                lastActive_ = window;
                if (onActiveWindow) {
                    onActiveWindow(PidOf(window));
                }
            }
        }
        return false; // Qt reads root properties too
    }
    if (picked_ && type == XCB_BUTTON_PRESS) {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        // Only presses reported on the root belong to the grab; press->child is the root's child
        // under the pointer, 0 over the bare root, which then gives pid 0.
        if (press->root == root_ && press->event == root_) {
            // Any button but the first ends the pick with 0, and the press is consumed.
            if (press->detail != 1) {
                EndPick(0);
                return true;
            }
            // Without a window manager's WM_STATE (a bare server) the clicked window is the
            // client itself.
            const uint32_t client = ClientWindowOf(press->child, kFrameDepth);
            EndPick(PidOf(client != 0 ? client : press->child));
            return true;
        }
    }
    if (picked_ && type == XCB_BUTTON_RELEASE) {
        return true; // the release of a pick's press is nobody's
    }
    return false;
}

} // namespace varlo
