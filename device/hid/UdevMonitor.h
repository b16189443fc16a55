// Hot-plug of hidraw nodes from udev, on a thread of its own. A node of the mouse's vendor that
// appears but cannot be opened yet (its permissions are still being applied) is tried again for
// a few seconds before the arrival is reported.
#pragma once

#include <functional>
#include <thread>

#include "device/hid/HidBackend.h"

struct udev;
struct udev_monitor;

namespace varlo {

class UdevMonitor {
public:
    explicit UdevMonitor(std::function<void(HotplugEvent)> handler);
    ~UdevMonitor();
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    bool running() const { return thread_.joinable(); }

private:
    void run();
    // Waits until the node can be opened, at most a few seconds; false when cancelled.
    bool waitUntilOpenable(const char* node);

    std::function<void(HotplugEvent)> handler_;
    int cancel_ = -1;
    ::udev* udev_ = nullptr;
    ::udev_monitor* monitor_ = nullptr;
    std::thread thread_;
};

} // namespace varlo
