/*
 * Stands in for the window as the link's listener: it owns the task queue the link posts through,
 * turns the apply timer into a flag, and counts each listener call. settle alternates draining
 * posted tasks, running a requested apply and waiting for the worker, until a round leaves nothing
 * behind.
 */
#include "device/DeviceSession.h"

namespace varlo {

namespace {
constexpr auto kWorkerLimit = std::chrono::seconds(30);
}

DeviceSession::DeviceSession(SettingsStore& store, MacroLibrary& library, DpiTable& dpiTable,
                             HidBackend& backend, Clock& clock) {
    link_ = std::make_unique<DeviceLink>(
        DeviceLinkServices{store, library, dpiTable, backend, clock, queue_, *this});
}

DeviceSession::~DeviceSession() {
    // The link goes first, which resets its alive token, so the tasks drained next find it gone
    // and do nothing.
    link_.reset();
    queue_.runPending();
}

void DeviceSession::start() {
    link_->RegisterDeviceEvents();
    link_->PrepareDeviceImage();
    link_->ScanDevices();
    if (link_->connected() && link_->firstConnectionPending()) {
        link_->clearFirstConnectionPending();
        link_->ReadDeviceStatus();
        refreshPages();
    }
    settle();
}

void DeviceSession::settle() {
    // At most 100 rounds, so a chain of applies that keeps asking for another cannot spin forever.
    for (int round = 0; round < 100; ++round) {
        queue_.runPending();
        if (applyPending_) {
            applyPending_ = false;
            link_->ApplyToDevice();
        }
        link_->waitForWorker(kWorkerLimit);
        // Stops only when a drain after the worker went idle ran nothing and no apply was
        // requested.
        if (queue_.runPending() == 0 && !applyPending_) {
            return;
        }
    }
}

bool DeviceSession::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const bool reached = queue_.runUntil(done, timeout);
    settle();
    return reached;
}

void DeviceSession::tick() {
    link_->WatchdogTick();
    settle();
}

SaveResult DeviceSession::saveNow() {
    if (!onSave) {
        return {};
    }
    SaveResult saved = onSave();
    // Failures add up across every save of the session, while the caller gets only this save's
    // result.
    saveFailures += saved;
    return saved;
}

void DeviceSession::refreshPages() {
    ++refreshes;
}

void DeviceSession::showOsd() {
    ++osdShown;
    if (onPush) {
        onPush();
    }
}

void DeviceSession::statusRead() {
    ++statusReads;
    if (onStatus) {
        onStatus();
    }
}

} // namespace varlo
