/*
 * Follows the front program on Plasma Wayland over a Wayland connection of its own: the
 * constructor connects, binds the window-management global in one round trip, and from then on a
 * socket notifier feeds KWin's events to the free listener functions, which forward them to the
 * watch through their data pointer. Each announced window gets its own window object and an entry
 * in windows_, holding its process and active flag. Report passes the active window's process to
 * onFront once per change; a failed dispatch marks the watch lost.
 */
#include "platform/PlasmaWindowsWatch.h"

#include <cstring>
#include <plasma-window-management-client.h>
#include <wayland-client.h>

namespace varlo {

namespace {
// Windows announced with a uuid from version 13 on; 16 is the newest this build knows.
constexpr uint32_t kUuidVersion = 13;
// The bound version is the lower of this and the offered one, so the listener tables need only
// events up to this version.
constexpr uint32_t kNewestVersion = 16;

// `data` is always the watch passed to the add_listener calls below.
PlasmaWindowsWatch* self(void* data) {
    return static_cast<PlasmaWindowsWatch*>(data);
}

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    self(data)->OnGlobal(registry, name, interface, version);
}
// Removed globals are ignored; a bound manager stays bound.
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {global, globalRemove};

// Every event of the bound version needs a listener; those that say nothing of the focus
// do nothing.
void showDesktop(void*, org_kde_plasma_window_management*, uint32_t) {}
// The uuid-less announcement; OnWindow drops it once the bound version carries uuids.
void window(void* data, org_kde_plasma_window_management*, uint32_t id) {
    self(data)->OnWindow(id, nullptr);
}
void stacking(void*, org_kde_plasma_window_management*, wl_array*) {}
void stackingUuid(void*, org_kde_plasma_window_management*, const char*) {}
void windowUuid(void* data, org_kde_plasma_window_management*, uint32_t id, const char* uuid) {
    self(data)->OnWindow(id, uuid);
}
// Positional: the entries follow the order in which the interface declares its events.
const org_kde_plasma_window_management_listener kManager = {showDesktop, window, stacking,
                                                            stackingUuid, windowUuid};

void title(void*, org_kde_plasma_window*, const char*) {}
void appId(void*, org_kde_plasma_window*, const char*) {}
void state(void* data, org_kde_plasma_window* w, uint32_t flags) {
    self(data)->OnState(w, flags);
}
void desktop(void*, org_kde_plasma_window*, int32_t) {}
void themedIcon(void*, org_kde_plasma_window*, const char*) {}
void unmapped(void* data, org_kde_plasma_window* w) {
    self(data)->OnUnmapped(w);
}
void initialState(void*, org_kde_plasma_window*) {}
void parentWindow(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void geometry(void*, org_kde_plasma_window*, int32_t, int32_t, uint32_t, uint32_t) {}
void iconChanged(void*, org_kde_plasma_window*) {}
void pid(void* data, org_kde_plasma_window* w, uint32_t value) {
    self(data)->OnPid(w, value);
}
void desktopEntered(void*, org_kde_plasma_window*, const char*) {}
void desktopLeft(void*, org_kde_plasma_window*, const char*) {}
void appMenu(void*, org_kde_plasma_window*, const char*, const char*) {}
void activityEntered(void*, org_kde_plasma_window*, const char*) {}
void activityLeft(void*, org_kde_plasma_window*, const char*) {}
void resourceName(void*, org_kde_plasma_window*, const char*) {}
// Positional as well, one entry for each window event up to the newest bound version.
const org_kde_plasma_window_listener kWindow = {
    title,        appId,        state,           desktop,      themedIcon,  unmapped,
    initialState, parentWindow, geometry,        iconChanged,  pid,         desktopEntered,
    desktopLeft,  appMenu,      activityEntered, activityLeft, resourceName};
} // namespace

PlasmaWindowsWatch::PlasmaWindowsWatch(const char* display) {
    // A null name lets libwayland take WAYLAND_DISPLAY; on failure manager_ stays null and
    // running() is false.
    display_ = wl_display_connect(display);
    if (display_ == nullptr) {
        return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    // One round trip: the compositor's globals (a compositor that offers the protocol to us
    // lists it there). Then the windows come on the event loop.
    if (wl_display_roundtrip(display_) < 0 || manager_ == nullptr) {
        // Without the global no notifier is made, so nothing is ever read from this connection.
        return;
    }
    // The connection's descriptor turning readable is what drives OnReadable.
    readable_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    // Sends requests still queued, such as the bind made while the globals were dispatched.
    wl_display_flush(display_);
}

PlasmaWindowsWatch::~PlasmaWindowsWatch() {
    // The notifier goes first so no OnReadable runs while the objects are being destroyed.
    readable_.reset();
    for (auto& [window, known] : windows_) {
        org_kde_plasma_window_destroy(window);
    }
    if (manager_ != nullptr) {
        org_kde_plasma_window_management_destroy(manager_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    if (display_ != nullptr) {
        wl_display_disconnect(display_);
    }
}

void PlasmaWindowsWatch::OnGlobal(wl_registry* registry, uint32_t name, const char* interface,
                                  uint32_t version) {
    // Only the first matching global is bound.
    if (manager_ != nullptr ||
        std::strcmp(interface, org_kde_plasma_window_management_interface.name) != 0) {
        return;
    }
    // Example: KWin offering 18 gives 16; offering 10 gives 10.
    version_ = std::min(version, kNewestVersion);
    manager_ = static_cast<org_kde_plasma_window_management*>(
        wl_registry_bind(registry, name, &org_kde_plasma_window_management_interface, version_));
    org_kde_plasma_window_management_add_listener(manager_, &kManager, this);
}

void PlasmaWindowsWatch::OnWindow(uint32_t id, const char* uuid) {
    // From version 13 on the window comes twice, with and without its uuid: taken once.
    const bool byUuid = version_ >= kUuidVersion;
    // Example: at version 16 the plain window event (uuid null) is dropped and the uuid one taken;
    // at 12 only the plain one passes.
    if ((uuid != nullptr) != byUuid) {
        return;
    }
    org_kde_plasma_window* window =
        byUuid ? org_kde_plasma_window_management_get_window_by_uuid(manager_, uuid)
               : org_kde_plasma_window_management_get_window(manager_, id);
    org_kde_plasma_window_add_listener(window, &kWindow, this);
    // A fresh entry: process unknown (0) and inactive until KWin's events say more.
    windows_[window] = Known{};
    wl_display_flush(display_);
}

void PlasmaWindowsWatch::OnState(org_kde_plasma_window* window, uint32_t flags) {
    const bool active = (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0;
    // operator[] adds an entry for a window not seen before.
    windows_[window].active = active;
    if (active) {
        active_ = window;
    } else if (active_ == window) {
        active_ = nullptr;
    }
    Report();
}

void PlasmaWindowsWatch::OnPid(org_kde_plasma_window* window, uint32_t value) {
    // Zero and anything above 0x3FFFFFFF are kept as 0, an unknown process.
    windows_[window].pid = value > 0 && value <= 0x3FFFFFFFu ? static_cast<int>(value) : 0;
    if (window == active_) {
        Report();
    }
}

void PlasmaWindowsWatch::OnUnmapped(org_kde_plasma_window* window) {
    // When the active window goes, Report then sends 0 for no front program.
    windows_.erase(window);
    org_kde_plasma_window_destroy(window);
    if (active_ == window) {
        active_ = nullptr;
        Report();
    }
}

void PlasmaWindowsWatch::Report() {
    // reported_ starts at -1, so even a first 0 is reported.
    const int pid = active_ != nullptr ? windows_[active_].pid : 0;
    // A window's state is sent again with other flags: the same process is said once.
    if (pid == reported_) {
        return;
    }
    reported_ = pid;
    if (onFront) {
        onFront(pid);
    }
}

void PlasmaWindowsWatch::OnReadable() {
    // prepare_read fails while events are already queued; those are then dispatched without
    // reading.
    if (wl_display_prepare_read(display_) == 0) {
        wl_display_read_events(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) {
        Disconnected(QStringLiteral("the Wayland connection to KWin ended"));
        return;
    }
    wl_display_flush(display_);
}

void PlasmaWindowsWatch::Disconnected(const QString& why) {
    if (readable_) {
        // Disabled so a dead descriptor stops firing the notifier.
        readable_->setEnabled(false);
    }
    Lose(why);
}

} // namespace varlo
