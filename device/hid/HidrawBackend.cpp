/*
 * Implements HidBackend on Linux hidraw. enumerate lists the numbered hidraw nodes under sysfs,
 * reads each one's HID id and report descriptor, and yields one interface per top-level collection
 * with the path "<dev>/hidrawN#C". open re-enumerates to find that path, strips the "#C" suffix
 * and opens the node. Feature reports then go through ioctl, and input reads can be cancelled
 * through an eventfd. Hot-plug is delegated to a UdevMonitor that lives as long as a handler is
 * set.
 */
#include "device/hid/HidrawBackend.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "device/hid/ReportDescriptor.h"
#include "device/hid/UdevMonitor.h"

namespace varlo {

namespace {

// Reads the whole file; a missing file gives an empty string.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "HID_ID=0003:0000248A:00005B2E" -> vendor, product.
bool parseHidId(const std::string& uevent, uint16_t& vendor, uint16_t& product) {
    // The fields are hex, and vendor and product are cut to their low 16 bits.
    const size_t at = uevent.find("HID_ID=");
    if (at == std::string::npos) {
        return false;
    }
    unsigned bus = 0;
    unsigned long vendorId = 0;
    unsigned long productId = 0;
    if (std::sscanf(uevent.c_str() + at, "HID_ID=%x:%lx:%lx", &bus, &vendorId, &productId) != 3) {
        return false;
    }
    vendor = static_cast<uint16_t>(vendorId);
    product = static_cast<uint16_t>(productId);
    return true;
}

int nodeNumber(const std::string& name) {
    // Reads the number after the six-letter "hidraw" prefix: "hidraw12" gives 12, and a name of
    // six characters or fewer gives -1.
    return name.size() > 6 ? std::atoi(name.c_str() + 6) : -1;
}

class HidrawDevice : public HidDevice {
public:
    HidrawDevice(int fd, HidInterfaceInfo info)
        : fd_(fd), cancel_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), info_(std::move(info)) {}
    ~HidrawDevice() override {
        ::close(fd_);
        if (cancel_ >= 0) {
            ::close(cancel_);
        }
    }

    const HidInterfaceInfo& info() const override { return info_; }

    bool setFeature(const uint8_t* data, size_t length) override {
        // The buffer length is encoded in the ioctl request, and byte 0 must already hold the
        // report id.
        return kept(::ioctl(fd_, HIDIOCSFEATURE(length), data));
    }

    bool getFeature(uint8_t* data, size_t length) override {
        return kept(::ioctl(fd_, HIDIOCGFEATURE(length), data));
    }

    int lastError() const override { return lastError_; }

    int readInput(uint8_t* data, size_t length) override {
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {cancel_, POLLIN, 0}};
            // Waits with no timeout on the device and, when there is one, the cancel eventfd.
            const int ready = ::poll(fds, cancel_ >= 0 ? 2 : 1, -1);
            if (ready < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return -1;
            }
            // The eventfd is never drained, so after one cancel every later readInput also returns
            // 0.
            if (cancel_ >= 0 && (fds[1].revents & POLLIN) != 0) {
                return 0;
            }
            // Unplugging ends the read instead of leaving it blocked.
            if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                return -1;
            }
            if ((fds[0].revents & POLLIN) == 0) {
                continue;
            }
            const ssize_t got = ::read(fd_, data, length);
            if (got > 0) {
                return static_cast<int>(got);
            }
            // Interrupted or would-block reads retry; a zero-length or other failed read ends the
            // device.
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            return -1;
        }
    }

    void cancelRead() override {
        if (cancel_ >= 0) {
            const uint64_t one = 1;
            // Adds 1 to the eventfd counter, which makes it readable for the poll in readInput.
            [[maybe_unused]] const ssize_t written = ::write(cancel_, &one, sizeof one);
        }
    }

private:
    bool kept(int result) {
        if (result >= 0) {
            return true;
        }
        // Records errno only on failure, so lastError keeps the most recent failed call's errno.
        lastError_ = errno;
        return false;
    }

    int fd_;
    int cancel_;
    HidInterfaceInfo info_;
    int lastError_ = 0;
};

} // namespace

HidrawBackend::HidrawBackend(std::filesystem::path sysRoot, std::filesystem::path devRoot)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)) {}

HidrawBackend::~HidrawBackend() = default;

std::vector<HidInterfaceInfo> HidrawBackend::enumerate() {
    std::vector<std::string> nodes;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(sysRoot_ / "class" / "hidraw", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("hidraw") && nodeNumber(name) >= 0) {
            nodes.push_back(name);
        }
    }
    // Sorted by number, not by text, so hidraw10 follows hidraw2 and the index stays in node
    // order.
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        return nodeNumber(a) < nodeNumber(b);
    });
    std::vector<HidInterfaceInfo> interfaces;
    for (const std::string& node : nodes) {
        const std::filesystem::path device = sysRoot_ / "class" / "hidraw" / node / "device";
        uint16_t vendor = 0;
        uint16_t product = 0;
        // Nodes without a readable HID_ID are skipped.
        if (!parseHidId(readText(device / "uevent"), vendor, product)) {
            continue;
        }
        const std::string descriptor = readText(device / "report_descriptor");
        std::vector<CollectionReports> collections = ParseReportDescriptor(
            reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size());
        if (collections.empty()) {
            // A descriptor that yields no collection still gives the node one interface, with both
            // lengths 0.
            collections.emplace_back();
        }
        for (size_t i = 0; i < collections.size(); ++i) {
            interfaces.push_back({(devRoot_ / node).string() + "#" + std::to_string(i), vendor,
                                  product, collections[i].inputLength,
                                  collections[i].featureLength});
        }
    }
    return interfaces;
}

std::unique_ptr<HidDevice> HidrawBackend::open(const std::string& path) {
    for (const HidInterfaceInfo& info : enumerate()) {
        if (info.path != path) {
            continue;
        }
        // Several collections share one node, and each open gets its own file descriptor.
        const std::string node = path.substr(0, path.rfind('#'));
        const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        return std::make_unique<HidrawDevice>(fd, info);
    }
    return nullptr;
}

void HidrawBackend::setHotplugHandler(std::function<void(HotplugEvent)> handler) {
    // The old monitor is destroyed first, which joins its thread, so two monitors never run
    // together; a null handler leaves none.
    monitor_.reset();
    if (handler) {
        monitor_ = std::make_unique<UdevMonitor>(std::move(handler));
    }
}

} // namespace varlo
