// A firmware model of the mouse on its cable and of its receiver, behind the same HID interface
// as the real thing. It checks every frame it is sent, keeps the settings and macros the reports
// carry, answers status requests, pushes the reports of its own DPI and rate buttons, and can be
// told to misbehave. Every report is kept in a trace with its time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "device/hid/HidBackend.h"
#include "model/MouseModel.h"

namespace varlo {

enum class MouseUnit { Wired, Receiver };

// A new (or factory-reset) mouse holds what a default profile of sensor 0x3335 sends (its
// buttons' codes from the mouse's description, in device slot order).
struct VirtualFirmware {
    std::array<std::array<uint8_t, 3>, 8> buttons{};
    std::array<uint8_t, 18> dpi{0x26, 0x3F, 7, 0, 11, 0, 15, 0, 24, 0, 49, 0, 0x9F, 0};
    std::array<uint8_t, 24> dpiColours{0xFF, 0,    0,    0,    0xFF, 0,    0,    0,
                                       0xFF, 0xFF, 0xFF, 0,    0,    0xFF, 0xFF, 0xFF,
                                       0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t reportInterval = 2;
    std::vector<uint8_t> lighting{7, 0x22, 0x00, 0xFF, 0x00}; // payload of the lighting report
    uint8_t liftOff = 2;
    uint8_t debounce = 12;
    std::array<uint8_t, 2> power{6, 1};
    uint8_t motionWake = 1;
    // Reassembled macro command bytes per slot, and how many chunks each last upload had.
    std::array<std::vector<uint8_t>, 16> macroSlots;
    std::array<int, 16> macroChunks{};
    int factoryResets = 0;
    int acceptedReports = 0;
};

struct VirtualTraceEntry {
    int64_t ms = 0;
    char direction = '>'; // '>' set-feature, '<' get-feature reply, '!' input report
    MouseUnit unit = MouseUnit::Wired;
    std::vector<uint8_t> bytes;
};

class VirtualMouse : public HidBackend {
public:
    // The mouse `mouse` describes: its product ids, its button slots and their factory codes.
    explicit VirtualMouse(Clock& clock, const MouseModel& mouse = DefaultMouse());
    ~VirtualMouse() override;

    // HidBackend
    std::vector<HidInterfaceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const std::string& path) override;
    void setHotplugHandler(std::function<void(HotplugEvent)> handler) override;

    // Plugging (each notifies the hot-plug handler).
    void plug(MouseUnit unit);
    void unplug(MouseUnit unit);
    bool plugged(MouseUnit unit) const;
    // An unrelated device listed before the mouse, and one of the vendor with another product.
    void addForeignDevices();

    // What the status reply says.
    void setSensorCode(uint8_t code);
    void setBattery(uint8_t percent, uint8_t chargeState);
    // The next `count` status answers say "not ready" (length 0).
    void setNotReadyAnswers(int count);

    // The mouse's own buttons: it takes the level (counted from 1) and the report interval, and
    // pushes input report 5 with them.
    void pressDpiButton(MouseUnit unit, uint8_t level, uint8_t rateCode);
    // Any bytes as an input report, for malformed and short pushes.
    void pushRaw(MouseUnit unit, const std::vector<uint8_t>& bytes);

    // Faults.
    void refuseWrites(int count);
    void failReads(bool fail);
    // While held, every set-feature report waits before the mouse takes it (a mouse busy with
    // something else); released, they go on in order.
    void holdWrites(bool hold);
    // Set-feature reports waiting for the hold to end.
    int heldWrites() const;
    // Unplugs the unit right after it accepted `reports` more set-feature reports.
    void unplugAfterReports(MouseUnit unit, int reports);

    VirtualFirmware firmware(MouseUnit unit) const;
    std::vector<VirtualTraceEntry> trace() const;
    void clearTrace();
    // Frames that broke the protocol (wrong id, command, length, sequence), described.
    std::vector<std::string> protocolErrors() const;
    // Open handles (for leak checks), and those reading the unit's pushes.
    int openHandles() const;
    int inputReaders(MouseUnit unit) const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace varlo
