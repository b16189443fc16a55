// The link to the mouse: finding its interfaces, keeping the feature handles, bringing the mouse
// in line with the active profile (only what differs), macro upload, and what comes back
// (pushes, status). Used from its owner's thread only; the worker and the readers post back.
#pragma once

#include <algorithm>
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
#include "device/MousePicture.h"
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
    virtual void startApplyTimer() {} // timer 30: ApplyToDevice 20 ms later
    virtual void startSaveTimer() {}  // timer 70: save 10 s later
    // Timer 110: WatchdogTick when the status is due (planned again from the count when running).
    virtual void startWatchdogTimer() {}
    virtual void showProgress() {} // progress dialog with texts::WritingSettings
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
    // The mouse changed a setting itself (a push): saved like any other change, by the owner's
    // save timer (timer 70, as startSaveTimer, with no apply behind it).
    virtual void saveLater() {}
    // Something the user should read (the mouse reported a value it cannot hold).
    virtual void notice(const std::string& /*sentence*/) {}
    // The worker took more steps or finished one (stepsSubmitted, stepsDone).
    virtual void workerProgress() {}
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
InterfaceRole RoleOf(const HidInterfaceInfo& info, const MouseModel& mouse = DefaultMouse());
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

    // Settings to the mouse. Every apply compares every report of the active profile with
    // the picture of the mouse and sends those that differ or are unknown; `group` only says
    // what changed (a slider still dragged marks its group without starting the timer).
    void ScheduleApply(ReportGroup group);
    void MarkDirty(ReportGroup group);
    // The active profile is another one as a whole (a profile switch, an import into the active
    // profile): the apply timer starts, and the apply sends what differs.
    void ScheduleWholeProfile();
    void ApplyToDevice();
    // At start: the picture the data folder keeps (what the mouse last took or reported), or,
    // in a folder that has none yet, that of a new mouse. (The start-up load has already had
    // every profile's macro buttons follow the library.)
    void LoadPicture();
    // The picture to the data folder's mouse-picture.txt, only when it changed since. The
    // program's own state: written atomically, never guarded against another program's edit.
    SaveResult SavePicture();
    // The library changed (the manager closed, a command, the file): every profile's buttons
    // take the macros they name as the library now has them (RefreshButtonCopies: copies and
    // "Macro: name" labels), saved with the next save; the apply sends what that changed of the
    // active profile. Returns whether a profile changed.
    bool FollowLibrary();
    // Until the library is loaded (the window reads it after its first frame) the buttons play
    // the copies their profiles hold, and nothing follows the empty library.
    void SetLibraryLoaded(bool loaded) { libraryLoaded_ = loaded; }
    bool libraryLoaded() const { return libraryLoaded_; }
    void SendFactoryReset();
    // The whole factory reset: command, active profile to defaults (name kept), saved (the
    // owner's saveNow), and then every report of it (the mouse's own defaults are not known).
    // Returns the files that could not be written.
    SaveResult FactoryReset();
    // Forget what the mouse is believed to hold, so that the next apply sends every report and
    // every macro.
    void ForgetDeviceImage();

    // What comes back.
    void ReadDeviceStatus();
    // The watchdog's tick, for `seconds` that passed since the last one: the status every 21st
    // second, the battery gauge's charging step each tick.
    void WatchdogTick(int seconds = 1);
    // The ticks until the one that reads the status: an owner with nothing to animate sleeps
    // that long.
    int ticksUntilStatus() const { return 21 - std::clamp(watchdogCount_, 0, 20); }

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
    // An apply waits for a status answer or for the worker's earlier reports.
    bool applyWaiting() const { return applyDeferred_; }
    // Steps (reports, status requests) handed to the worker so far, and those it has done and
    // whose outcome the owner has taken: a caller that notes stepsSubmitted after its apply
    // knows its reports are out once stepsDone reaches it.
    uint64_t stepsSubmitted() const { return stepsSubmitted_; }
    uint64_t stepsDone() const { return stepsDone_; }
    // What the mouse is believed to hold.
    const MousePicture& picture() const { return picture_; }

private:
    struct ReaderState {
        int inputIndex = -1;
        std::string inputPath;
        int featureIndex = -1;
        std::string featurePath;
        bool running = false;
        bool restartedOnce = false; // since the last scan (see OnReaderEnded)
        std::unique_ptr<InputReader> reader;
    };

    void InspectInterface(int index, const std::vector<HidInterfaceInfo>& interfaces);
    void OpenHandle(ReaderState& side, std::shared_ptr<HidDevice>& handle, uint16_t product);
    void StartReader(ReaderState& side, uint16_t product);
    void OnReaderEnded(bool wired);
    void OnPush(const InputPush& push);
    void OnSent(const SendOutcome& outcome);
    void OnStatusDone(const std::optional<Report>& reply);
    void Submit(std::vector<WireStep> steps);
    // The status is due `21 - count` ticks from now.
    void RestartWatchdog(int count);
    void OnStepDone();
    void ParseStatus(const Report& reply);
    void ChangeSensor(uint16_t sensorId);

    std::shared_ptr<HidDevice> preferredHandle() const {
        return wiredHandle_ ? wiredHandle_ : receiverHandle_;
    }
    bool anyHandle() const { return wiredHandle_ || receiverHandle_; }
    // The report of `entry` is queued when `bytes` is not what the mouse holds (or will).
    void SendIfDiffers(std::vector<WireStep>& steps, size_t entry, HeldBytes bytes,
                       const Report& report);
    void SendButtonReports(std::vector<WireStep>& steps);
    void SendMainReports(std::vector<WireStep>& steps);
    void SendPowerReport(std::vector<WireStep>& steps);
    void SendMotionWakeReport(std::vector<WireStep>& steps);
    void UploadMacros(std::vector<WireStep>& steps);
    // A pushed field the profile stores differently (a level the mouse cannot hold) goes out.
    void ApplyIfPushedFieldsDiffer();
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
    ReaderState wiredReader_;
    ReaderState receiverReader_;
    std::shared_ptr<HidDevice> wiredHandle_;
    std::shared_ptr<HidDevice> receiverHandle_;
    int watchdogCount_ = 0;
    int batteryAnimation_ = 0;

    MousePicture picture_;
    // The text last written to the data folder (none yet: written at the next save).
    std::optional<std::string> pictureWritten_;
    DirtyFlags dirty_;
    bool sentSomething_ = false;
    bool suppressProgress_ = false;
    bool savePending_ = false;
    int refusedReports_ = 0;
    int lastRefusalError_ = 0;
    int statusPending_ = 0;
    bool applyDeferred_ = false;
    uint64_t stepsSubmitted_ = 0;
    uint64_t stepsDone_ = 0;

    MacroSlotTable slotTable_;
    bool libraryLoaded_ = true;
    void ResolveSlots(); // the active profile's macro slots, from the library or the copies

    int batteryLevel_ = 10;
    int chargeState_ = 0;
    int sensorCode_ = 0;

    WireTrace trace_;
    int64_t traceStart_ = 0;
    DeviceWorker worker_;
};

} // namespace varlo
