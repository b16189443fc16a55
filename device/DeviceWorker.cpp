/*
 * Runs one worker thread that takes WireSteps from a mutex-guarded queue in submission order,
 * waits out the pacing left by the previous send, performs the step on its HID device and reports
 * through onSent_, onStatus_ and onDone_. The thread starts in the constructor's initializer list,
 * which works because thread_ is declared last, so every other member is built first. mutex_
 * guards the queue, busy_, stopping_, the sequence byte and the trace sink, and changed_ wakes
 * both the worker and waitIdle.
 */
#include "device/DeviceWorker.h"

#include <cerrno>

namespace varlo {

DeviceWorker::DeviceWorker(Clock& clock, std::function<void(const std::optional<Report>&)> onStatus,
                           std::function<void(const SendOutcome&)> onSent,
                           std::function<void()> onDone)
    : clock_(clock), onStatus_(std::move(onStatus)), onSent_(std::move(onSent)),
      onDone_(std::move(onDone)), thread_([this] { run(); }) {}

DeviceWorker::~DeviceWorker() {
    {
        std::lock_guard lock(mutex_);
        // Once stopping_ is set, the worker returns at its next wait even if steps are still
        // queued, and those steps get no callback. join waits for a step already in progress.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DeviceWorker::submit(std::vector<WireStep> steps) {
    if (steps.empty()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        for (WireStep& step : steps) {
            queue_.push_back(std::move(step));
        }
    }
    changed_.notify_all();
}

bool DeviceWorker::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // True only after the worker has finished its last step, onDone_ included. busy_ stays true
    // until run loops back and clears it.
    return changed_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
}

void DeviceWorker::setTrace(WireTrace trace, int64_t startMs) {
    std::lock_guard lock(mutex_);
    trace_ = std::move(trace);
    traceStart_ = startMs;
}

uint8_t DeviceWorker::nextSequence() const {
    std::lock_guard lock(mutex_);
    return sequence_;
}

void DeviceWorker::setNextSequence(uint8_t value) {
    std::lock_guard lock(mutex_);
    sequence_ = value;
}

void DeviceWorker::run() {
    for (;;) {
        WireStep step;
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            changed_.notify_all();
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            step = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        perform(step);
        if (onDone_) {
            onDone_();
        }
    }
}

void DeviceWorker::trace(char direction, const uint8_t* data, size_t size, int error) {
    WireTrace sink;
    int64_t start = 0;
    {
        std::lock_guard lock(mutex_);
        sink = trace_;
        start = traceStart_;
    }
    if (sink) {
        // Times are relative to the trace start: a call at nowMs 1500 after setTrace(sink, 1000)
        // logs 500. The sink is copied under the lock and then called outside it.
        sink(clock_.nowMs() - start, direction, data, size, error);
    }
}

void DeviceWorker::traceReport(char direction, const Report& report) {
    trace(direction, report.data(), report.size(), 0);
}

void DeviceWorker::traceFailure(int error) {
    trace('x', nullptr, 0, error);
}

bool DeviceWorker::sendStamped(HidDevice& device, Report report) {
    {
        std::lock_guard lock(mutex_);
        // The sequence is stamped under the lock because nextSequence and setNextSequence touch it
        // from other threads, and the uint8_t wraps from 255 to 0. The report is a copy, so each
        // retry of one request gets a fresh number.
        report[frame::sequence] = sequence_++;
    }
    traceReport('>', report);
    if (device.setFeature(report.data(), report.size())) {
        return true;
    }
    traceFailure(device.lastError());
    return false;
}

std::optional<Report> DeviceWorker::readStatus(HidDevice* device) {
    if (device == nullptr) {
        return std::nullopt;
    }
    const Report request = makeFrame(CMD_STATUS, 0x00, 0, nullptr, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!sendStamped(*device, request)) {
            if (onSent_) {
                onSent_({0, true, false, device->lastError()});
            }
            return std::nullopt;
        }
        clock_.sleepMs(10);
        Report reply;
        reply.fill(0xFF);
        reply[frame::reportId] = FEATURE_REPORT_ID;
        if (!device->getFeature(reply.data(), reply.size())) {
            traceFailure(device->lastError());
            return std::nullopt;
        }
        traceReport('<', reply);
        // A zero length byte means no reply is ready yet, so the request goes out once more, and
        // two such replies give an empty result. A failed send reaches onSent_ with tag 0, while a
        // failed read shows only in the trace.
        if (reply[status::length] != 0) {
            return reply;
        }
    }
    return std::nullopt;
}

void DeviceWorker::waitForPace() {
    const int64_t now = clock_.nowMs();
    // pacedUntil_ is touched only by the worker thread, so it needs no lock. A send finished at
    // 1000 sets it to 1060, and a step starting at 1030 then sleeps 30 ms.
    if (now < pacedUntil_) {
        clock_.sleepMs(pacedUntil_ - now);
    }
}

void DeviceWorker::perform(const WireStep& step) {
    waitForPace();
    switch (step.kind) {
    case WireStep::Kind::Send: {
        // The outcome starts as a refusal with ENODEV, which is what onSent_ gets for a step
        // without a device. Such a step sets no pacing, but a send that was attempted is paced
        // whether it was taken or not.
        SendOutcome outcome{step.tag, step.last, false, ENODEV};
        if (step.device) {
            // Not retried here; the owner decides what goes out next.
            outcome.taken = sendStamped(*step.device, step.report);
            outcome.error = outcome.taken ? 0 : step.device->lastError();
            pacedUntil_ = clock_.nowMs() + kPacingMs;
        }
        if (onSent_) {
            onSent_(outcome);
        }
        return;
    }
    case WireStep::Kind::Status:
        onStatus_(readStatus(step.device.get()));
        return;
    }
}

} // namespace varlo
