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
    enum class Kind { Send, Status };
    Kind kind = Kind::Send;
    Report report{};
    std::shared_ptr<HidDevice> device;
    // Send: the picture entry the report is for (0: none), and whether it is the last report
    // of that entry (a macro's last chunk; every other report is).
    uint32_t tag = 0;
    bool last = true;

    static WireStep send(const Report& report, std::shared_ptr<HidDevice> device, uint32_t tag = 0,
                         bool last = true) {
        return {Kind::Send, report, std::move(device), tag, last};
    }
    static WireStep status(std::shared_ptr<HidDevice> device) {
        return {Kind::Status, {}, std::move(device), 0, true};
    }
};

// What became of one report: its tag and last flag, whether the mouse took it, and the errno
// the system gave when it did not.
struct SendOutcome {
    uint32_t tag = 0;
    bool last = true;
    bool taken = false;
    int error = 0;
};

class DeviceWorker {
public:
    // The pause the mouse needs after each report it stores before it takes the next one (or a
    // status request). Only reports that go out are paced.
    static constexpr int64_t kPacingMs = 60;

    // `onStatus` ends every status step: with the reply when the mouse answered, empty when it
    // did not (refused, failed, or "not ready" twice). `onSent` gets the outcome of every
    // report, and of a status request the mouse did not take (tag 0). `onDone` follows every
    // step, after its other callback, so that the owner can count what is out. All run on the
    // worker thread.
    DeviceWorker(Clock& clock, std::function<void(const std::optional<Report>&)> onStatus,
                 std::function<void(const SendOutcome&)> onSent,
                 std::function<void()> onDone = nullptr);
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
    void waitForPace();
    // Request and reply, with one retry when the mouse is not ready yet.
    std::optional<Report> readStatus(HidDevice* device);
    bool sendStamped(HidDevice& device, Report report);
    void trace(char direction, const uint8_t* data, size_t size, int error);
    void traceReport(char direction, const Report& report);
    void traceFailure(int error);

    Clock& clock_;
    std::function<void(const std::optional<Report>&)> onStatus_;
    std::function<void(const SendOutcome&)> onSent_;
    std::function<void()> onDone_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<WireStep> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    uint8_t sequence_ = 1;
    // Worker thread only: no report or status request goes out before this time.
    int64_t pacedUntil_ = 0;
    WireTrace trace_;
    int64_t traceStart_ = 0;
    std::thread thread_;
};

} // namespace varlo
