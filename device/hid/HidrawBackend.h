// HID access through Linux hidraw: interfaces from sysfs (one per top-level collection of each
// node's report descriptor), feature reports by ioctl, input reads that end on unplug, and
// hot-plug from udev. The sysfs and /dev roots can be pointed at a fake tree for tests.
#pragma once

#include <filesystem>
#include <memory>

#include "device/hid/HidBackend.h"

namespace varlo {

class UdevMonitor;

class HidrawBackend : public HidBackend {
public:
    explicit HidrawBackend(std::filesystem::path sysRoot = "/sys",
                           std::filesystem::path devRoot = "/dev");
    ~HidrawBackend() override;

    // Interface paths are "<dev>/hidrawN#C": the node and the collection number.
    std::vector<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const std::string& path) override;
    void setHotplugHandler(std::function<void(HotplugEvent)> handler) override;

private:
    std::filesystem::path sysRoot_;
    std::filesystem::path devRoot_;
    std::unique_ptr<UdevMonitor> monitor_;
};

} // namespace varlo
