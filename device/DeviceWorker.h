// The thread that talks to the mouse: sends the reports the owner built, in order, with the
// protocol's pauses, and performs status request and reply. The owner never waits for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "device/ReportFrame.h"
#include "device/WireTrace.h"
#include "device/hid/HidBackend.h"

namespace varlo {

struct WireStep {
    enum class Kind { Send, Wait, Status };
    Kind kind = Kind::Wait;
    Report report{};
    int64_t ms = 0;
    // Send: null when no handle is open (the report still takes its sequence number).
    std::shared_ptr<HidDevice> device;

    static WireStep send(const Report& report, std::shared_ptr<HidDevice> device) {
        return {Kind::Send, report, 0, std::move(device)};
    }
    static WireStep wait(int64_t ms) { return {Kind::Wait, {}, ms, nullptr}; }
    static WireStep status(std::shared_ptr<HidDevice> device) {
        return {Kind::Status, {}, 0, std::move(device)};
    }
};

class DeviceWorker {
public:
    // `onStatus` ends every status step: with the reply when the mouse answered, empty when it
    // did not (refused, failed, or "not ready" twice). `onSendFailed` gets each settings report
    // the device did not take, with the errno the system gave. Both run on the worker thread.
    DeviceWorker(Clock& clock, std::function<void(const std::optional<Report>&)> onStatus,
                 std::function<void(const Report&, int error)> onSendFailed);
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    void submit(std::vector<WireStep> steps);
    // Until everything submitted so far was done; false on timeout.
    bool waitIdle(std::chrono::milliseconds timeout);
    void setTrace(WireTrace trace, int64_t startMs);

    // The sequence byte stamped into the next report, taken in sending order, so that a status
    // retry takes its number exactly where the one-thread protocol would.
    uint8_t nextSequence() const;
    void setNextSequence(uint8_t value);

private:
    void run();
    void perform(const WireStep& step);
    // Request and reply, with one retry when the mouse is not ready yet.
    std::optional<Report> readStatus(HidDevice* device);
    bool sendStamped(HidDevice& device, Report report);
    void trace(char direction, const uint8_t* data, size_t size, int error);
    void traceReport(char direction, const Report& report);
    void traceFailure(int error);

    Clock& clock_;
    std::function<void(const std::optional<Report>&)> onStatus_;
    std::function<void(const Report&, int error)> onSendFailed_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<WireStep> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    uint8_t sequence_ = 1;
    WireTrace trace_;
    int64_t traceStart_ = 0;
    std::thread thread_;
};

} // namespace varlo
