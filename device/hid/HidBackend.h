// Access to HID interfaces: what the device link needs of the operating system (or of the
// virtual mouse). Byte 0 of every report buffer is the report id and counts in the length.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace varlo {

struct HidInterfaceInfo {
    std::string path; // stable for as long as the interface exists
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint16_t inputLength = 0;   // largest input report + 1, 0 without input reports
    uint16_t featureLength = 0; // largest feature report + 1, 0 without feature reports
};

// One open interface. Feature calls and input reads may come from different threads.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    virtual const HidInterfaceInfo& info() const = 0;
    virtual bool setFeature(const uint8_t* data, size_t length) = 0;
    // Fills `data` (byte 0 holds the report id on entry); false on failure.
    virtual bool getFeature(uint8_t* data, size_t length) = 0;
    // The errno of the last feature call that failed, 0 before any; kept so that a refusal can
    // say why.
    virtual int lastError() const = 0;
    // Blocks for the next input report. >0: its length; 0: cancelled; <0: the device is gone.
    virtual int readInput(uint8_t* data, size_t length) = 0;
    // Makes a blocked readInput return 0 (and every later one).
    virtual void cancelRead() = 0;
};

// "Broken pipe" for EPIPE; empty for 0.
inline std::string HidErrorText(int error) {
    return error == 0 ? std::string() : std::generic_category().message(error);
}

enum class HotplugEvent { Arrival, Removal };

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Every present interface, in a stable order: the index is a position in this list.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;
    virtual std::unique_ptr<HidDevice> open(const std::string& path) = 0;
    // Arrival and removal of interfaces, called on a backend thread (or the caller's, for the
    // virtual mouse); the receiver hands them to its own thread. Null stops the notifications.
    virtual void setHotplugHandler(std::function<void(HotplugEvent)> handler) = 0;
};

} // namespace varlo
