// The program in front on KDE Plasma Wayland: the org_kde_plasma_window_management protocol on
// a Wayland connection of Varlo's own (Qt may run on XWayland meanwhile). KWin announces every
// window with its process and its state; the one whose state turns active is in front. KWin
// offers the protocol only to programs whose installed desktop file asks for it
// (X-KDE-Wayland-Interfaces in varlo.desktop): elsewhere `running()` is false and the KWin
// script takes over.
#pragma once

#include <QSocketNotifier>
#include <map>
#include <memory>

#include "platform/FrontWatch.h"

struct wl_display;
struct wl_registry;
struct org_kde_plasma_window_management;
struct org_kde_plasma_window;

namespace varlo {

class PlasmaWindowsWatch : public FrontWatch {
public:
    // Connects to the compositor named by WAYLAND_DISPLAY (or `display` when given).
    explicit PlasmaWindowsWatch(const char* display = nullptr);
    ~PlasmaWindowsWatch() override;

    QString name() const override { return QStringLiteral("Plasma window management"); }
    bool running() const override { return manager_ != nullptr && !lost(); }

    // What KWin said (the protocol's listeners call these).
    void OnGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void OnWindow(uint32_t id, const char* uuid);
    void OnState(org_kde_plasma_window* window, uint32_t flags);
    void OnPid(org_kde_plasma_window* window, uint32_t pid);
    void OnUnmapped(org_kde_plasma_window* window);

private:
    struct Known {
        int pid = 0;
        bool active = false;
    };
    void OnReadable();
    void Report();
    void Disconnected(const QString& why);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    org_kde_plasma_window_management* manager_ = nullptr;
    uint32_t version_ = 0;
    std::map<org_kde_plasma_window*, Known> windows_;
    org_kde_plasma_window* active_ = nullptr;
    int reported_ = -1;
    std::unique_ptr<QSocketNotifier> readable_;
};

} // namespace varlo
