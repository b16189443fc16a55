// The link to the mouse: finding its interfaces, keeping the feature handles, bringing the mouse
// in line with the active profile (only what differs), macro upload, and what comes back
// (pushes, status). Used from its owner's thread only; the worker and the readers post back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/SaveResult.h"
#include "device/DeviceImage.h"
#include "device/DeviceWorker.h"
#include "device/InputReader.h"
#include "device/MacroUpload.h"
#include "device/TaskQueue.h"
#include "device/hid/HidBackend.h"
#include "macros/MacroLibrary.h"
#include "settings/DpiTable.h"
#include "settings/SettingsStore.h"

namespace varlo {

// What the window (or a driver standing in for it) does for the link.
class DeviceListener {
public:
    virtual ~DeviceListener() = default;
    virtual void startApplyTimer() {}    // timer 30: ApplyToDevice 20 ms later
    virtual void startSaveTimer() {}     // timer 70: save 10 s later
    virtual void startWatchdogTimer() {} // timer 110: WatchdogTick every second
    virtual void showProgress() {}       // progress dialog with text 146
    virtual void refreshPages() {}
    virtual void showOsd() {}        // the mouse changed its DPI level or report rate
    virtual void sensorChanged() {}  // another sensor: DPI table rebuilt, repaint
    virtual void connectionLost() {} // the last interface is gone
    // A mouse arrived while none was connected (after a loss, or after a start without one).
    virtual void connectionMade() {}
    virtual void statusRead() {} // battery and sensor updated
    // The link changed the store in a way that is saved at once (a factory reset, another
    // sensor): the owner's save of the data folder, the one every change goes through. Returns
    // the files that could not be written; the owner has said so already.
    virtual SaveResult saveNow() { return {}; }
    // The mouse did not take a report (the next apply sends everything again).
    virtual void reportRefused() {}
    // Every watchdog tick: the battery gauge and its text.
    virtual void batteryDisplay(int /*level*/, int /*chargeState*/, int /*animationStep*/) {}
};

struct DeviceLinkServices {
    SettingsStore& store;
    MacroLibrary& library;
    DpiTable& dpiTable;
    HidBackend& backend;
    Clock& clock;
    TaskPoster& poster;
    DeviceListener& listener;
};

enum class InterfaceRole { Ignored, WiredInput, WiredFeature, ReceiverInput, ReceiverFeature };
InterfaceRole RoleOf(const HidInterfaceInfo& info);
const char* RoleName(InterfaceRole role);

class DeviceLink {
public:
    static constexpr int SCAN_INTERFACES = 100;

    explicit DeviceLink(const DeviceLinkServices& services);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Discovery and presence.
    void RegisterDeviceEvents();
    void ScanDevices();
    void OnDeviceArrival();
    void OnDeviceRemoval();

    // Settings to the mouse.
    void ScheduleApply(ReportGroup group);
    // The group needs sending, without starting the apply timer (a slider still dragged).
    void MarkDirty(ReportGroup group);
    // The active profile is another one as a whole (a profile switch, an import into the active
    // profile): every report group (buttons, main, power, motion wake-up) is scheduled, and the
    // apply sends only the reports whose image differs from what the mouse holds (and the macros
    // that differ, as every apply does).
    void ScheduleWholeProfile();
    void ApplyToDevice();
    void PrepareDeviceImage();
    void SendFactoryReset();
    // The whole factory reset: command, active profile to defaults (name kept), saved (the
    // owner's saveNow), image. Returns the files that could not be written.
    SaveResult FactoryReset();
    // Forget what the mouse is believed to hold, so that the next apply sends every group it
    // covers and every macro.
    void ForgetDeviceImage();

    // What comes back.
    void ReadDeviceStatus();
    void WatchdogTick();

    // For drivers and tests: until the worker has sent everything queued.
    bool waitForWorker(std::chrono::milliseconds timeout);
    void setTrace(WireTrace trace, int64_t startMs);

    // State (read-only outside).
    bool wiredPresent() const { return wiredPresent_; }
    bool receiverPresent() const { return receiverPresent_; }
    bool connected() const { return connected_; }
    bool firstConnectionPending() const { return firstConnectionPending_; }
    void clearFirstConnectionPending() { firstConnectionPending_ = false; }
    bool wiredHandleOpen() const { return wiredHandle_ != nullptr; }
    bool receiverHandleOpen() const { return receiverHandle_ != nullptr; }
    bool wiredReaderRunning() const { return wiredReader_.running; }
    bool receiverReaderRunning() const { return receiverReader_.running; }
    int watchdogCount() const { return watchdogCount_; }
    void setWatchdogCount(int value) { watchdogCount_ = value; }
    int batteryLevel() const { return batteryLevel_; }
    int chargeState() const { return chargeState_; }
    int sensorCode() const { return sensorCode_; }
    const DirtyFlags& dirty() const { return dirty_; }
    bool savePending() const { return savePending_; }
    void setSavePending(bool pending) { savePending_ = pending; }
    bool sentSomething() const { return sentSomething_; }
    // Reports the mouse did not take since the link was made (each makes the next apply resend).
    int refusedReports() const { return refusedReports_; }
    // What the system said of the last refused report ("Broken pipe"), empty when unknown.
    std::string lastRefusalReason() const { return HidErrorText(lastRefusalError_); }
    // A status request is on its way; applies wait for its answer.
    bool statusPending() const { return statusPending_ > 0; }
    void setRefreshMacroCopies() { refreshMacroCopies_ = true; }
    const std::array<ImageBytes, MACRO_SLOT_IMAGES>& macroSlotImages() const {
        return macroSlotImage_;
    }
    const DeviceImage& deviceImage() const { return images_; }

private:
    struct ReaderState {
        int inputIndex = -1;
        std::string inputPath;
        int featureIndex = -1;
        std::string featurePath;
        bool running = false;
        std::unique_ptr<InputReader> reader;
    };

    void InspectInterface(int index, const std::vector<HidInterfaceInfo>& interfaces);
    void OpenHandle(ReaderState& side, std::shared_ptr<HidDevice>& handle, uint16_t product);
    void StartReader(ReaderState& side, uint16_t product);
    void OnReaderEnded(bool wired);
    void OnPush(const InputPush& push);
    void OnSendFailed(int error);
    void OnStatusDone(const std::optional<Report>& reply);
    void ParseStatus(const Report& reply);
    void ChangeSensor(uint16_t sensorId);

    std::shared_ptr<HidDevice> preferredHandle() const {
        return wiredHandle_ ? wiredHandle_ : receiverHandle_;
    }
    bool anyHandle() const { return wiredHandle_ || receiverHandle_; }
    void queueReport(std::vector<WireStep>& steps, const Report& report);
    void SendButtonReports(std::vector<WireStep>& steps);
    void SendMainReports(std::vector<WireStep>& steps);
    void SendPowerReport(std::vector<WireStep>& steps);
    void SendMotionWakeReport(std::vector<WireStep>& steps);
    void UploadMacros(bool send, std::vector<WireStep>& steps);
    // Posts to the owner; dropped once the link is gone.
    void postToOwner(std::function<void()> task);

    DeviceLinkServices services_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Read by device threads; never written after construction (alive_ itself is reset).
    const std::weak_ptr<int> aliveWeak_ = alive_;

    bool wiredPresent_ = false;
    bool receiverPresent_ = false;
    bool connected_ = false;
    bool firstConnectionPending_ = true;
    // The mouse was lost: when it comes back it may hold anything (another computer, another
    // program), so it gets the whole active profile, not only what differs.
    bool lostSinceSent_ = false;
    ReaderState wiredReader_;
    ReaderState receiverReader_;
    std::shared_ptr<HidDevice> wiredHandle_;
    std::shared_ptr<HidDevice> receiverHandle_;
    int watchdogCount_ = 0;
    int batteryAnimation_ = 0;

    DeviceImage images_;
    DirtyFlags dirty_;
    bool sentSomething_ = false;
    bool suppressProgress_ = false;
    bool savePending_ = false;
    bool forgetImage_ = false;
    int refusedReports_ = 0;
    int lastRefusalError_ = 0;
    int statusPending_ = 0;
    bool applyDeferred_ = false;

    MacroSlotTable slotTable_;
    bool refreshMacroCopies_ = false;
    std::array<ImageBytes, MACRO_SLOT_IMAGES> macroSlotImage_{};

    int batteryLevel_ = 10;
    int chargeState_ = 0;
    int sensorCode_ = 0;

    WireTrace trace_;
    int64_t traceStart_ = 0;
    DeviceWorker worker_;
};

} // namespace varlo
