// Time as the device code sees it: real for hardware, virtual for tests and simulation.
#pragma once

#include <atomic>
#include <cstdint>

namespace varlo {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start.
    virtual int64_t nowMs() const = 0;
    virtual void sleepMs(int64_t ms) = 0;
};

class RealClock : public Clock {
public:
    int64_t nowMs() const override;
    void sleepMs(int64_t ms) override;
};

// Sleeping only moves the time on; nothing waits.
class VirtualClock : public Clock {
public:
    int64_t nowMs() const override { return now_.load(); }
    void sleepMs(int64_t ms) override { now_.fetch_add(ms > 0 ? ms : 0); }
    void advance(int64_t ms) { sleepMs(ms); }

private:
    std::atomic<int64_t> now_{0};
};

} // namespace varlo
