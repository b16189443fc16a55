// The window's device timers where there is no window (varloctl, tests): the apply timer runs
// at once, the watchdog when ticked, and the delayed save when the caller ends the session.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "device/DeviceLink.h"

namespace varlo {

class DeviceSession : public DeviceListener {
public:
    DeviceSession(SettingsStore& store, MacroLibrary& library, DpiTable& dpiTable,
                  HidBackend& backend, Clock& clock);
    ~DeviceSession() override;

    DeviceLink& link() { return *link_; }
    TaskQueue& queue() { return queue_; }

    // The device steps of the window's start-up: register, prepare the image, scan, and read
    // the status on the first connection; then everything that follows from them.
    void start();
    // Runs posted work and a pending apply until the worker has nothing left to send.
    void settle();
    // Posted work until `done` holds (real time limit); then settle.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // One watchdog tick (timer 110), then settle.
    void tick();

    // What the window would have been asked to do.
    int progressShown = 0;
    int osdShown = 0;
    int refreshes = 0;
    int sensorChanges = 0;
    int statusReads = 0;
    int connectionLosses = 0;
    bool watchdogStarted = false;
    // The driver's save of the data folder, for what the link saves at once (a factory reset,
    // another sensor); without one nothing is written.
    std::function<SaveResult()> onSave;
    SaveResult saveFailures;        // what those saves could not write
    std::function<void()> onStatus; // after each status reply
    std::function<void()> onPush;   // after each push was folded in

    // DeviceListener
    void startApplyTimer() override { applyPending_ = true; }
    void startWatchdogTimer() override { watchdogStarted = true; }
    void showProgress() override { ++progressShown; }
    void refreshPages() override;
    void showOsd() override;
    void sensorChanged() override { ++sensorChanges; }
    void connectionLost() override { ++connectionLosses; }
    void statusRead() override;
    SaveResult saveNow() override;

private:
    TaskQueue queue_;
    bool applyPending_ = false;
    std::unique_ptr<DeviceLink> link_;
};

} // namespace varlo
