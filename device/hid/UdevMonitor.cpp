/*
 * Watches udev for hidraw nodes being added or removed and calls the handler on its own thread. An
 * arrival is reported only for devices whose parent HID id contains the vendor string checked in
 * ofOurVendor, and only once the node opens or the retries run out. Every hidraw removal is
 * reported. An eventfd stops both the event loop and the retry wait, and the destructor joins the
 * thread before releasing the udev objects it uses.
 */
#include "device/hid/UdevMonitor.h"

#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace varlo {

namespace {
constexpr int kRetryMs = 200;
// 25 tries 200 ms apart: 5000 ms in all.
constexpr int kRetries = 25; // five seconds

bool ofOurVendor(struct udev_device* device) {
    // The HID id lives on the parent device in the hid subsystem, not on the hidraw node.
    struct udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const char* id = hid != nullptr ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    return id != nullptr && std::strstr(id, "248A") != nullptr;
}
} // namespace

UdevMonitor::UdevMonitor(std::function<void(HotplugEvent)> handler)
    : handler_(std::move(handler)), cancel_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    udev_ = udev_new();
    // If udev, the eventfd or the monitor cannot be set up, no thread starts and no event is ever
    // reported.
    if (udev_ == nullptr || cancel_ < 0) {
        return;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        return;
    }
    thread_ = std::thread([this] { run(); });
}

UdevMonitor::~UdevMonitor() {
    if (cancel_ >= 0) {
        const uint64_t one = 1;
        // Wakes the thread's poll; it must exit before the monitor and the udev context are
        // released below.
        [[maybe_unused]] const ssize_t written = ::write(cancel_, &one, sizeof one);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
    if (cancel_ >= 0) {
        ::close(cancel_);
    }
}

bool UdevMonitor::waitUntilOpenable(const char* node) {
    for (int attempt = 0; attempt < kRetries; ++attempt) {
        const int fd = ::open(node, O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        pollfd cancelled = {cancel_, POLLIN, 0};
        // Waiting on the eventfd instead of sleeping lets destruction stop the retries at once;
        // false tells run to exit.
        if (::poll(&cancelled, 1, kRetryMs) > 0) {
            return false;
        }
    }
    return true; // report it anyway: the scan will skip what it cannot open
}

void UdevMonitor::run() {
    const int fd = udev_monitor_get_fd(monitor_);
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {cancel_, POLLIN, 0}};
        // A failed poll simply polls again.
        if (::poll(fds, 2, -1) < 0) {
            continue;
        }
        // Cancellation is checked before receiving, so an event still pending at shutdown is
        // dropped.
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        struct udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            continue;
        }
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        if (action != nullptr && std::strcmp(action, "add") == 0) {
            if (ofOurVendor(device) && node != nullptr) {
                if (!waitUntilOpenable(node)) {
                    udev_device_unref(device);
                    return;
                }
                handler_(HotplugEvent::Arrival);
            }
        } else if (action != nullptr && std::strcmp(action, "remove") == 0) {
            // Removals are not filtered by vendor.
            handler_(HotplugEvent::Removal);
        }
        udev_device_unref(device);
    }
}

} // namespace varlo
