// One thread per 33-byte input interface: reads the reports the mouse pushes when its own
// buttons change the DPI level or the report rate, and hands them to the owner.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "common/Clock.h"
#include "device/WireTrace.h"
#include "device/hid/HidBackend.h"

namespace varlo {

struct InputPush {
    uint8_t level = 0;    // counted from 1
    uint8_t rateCode = 0; // report interval code: 8, 4, 2, other
};

class InputReader {
public:
    struct Callbacks {
        std::function<void(const InputPush&)> onPush; // reader thread
        std::function<void()> onEnd;                  // reader thread, last call
    };

    // Opens the interface at `index` of a fresh enumeration; it must belong to `vendor`'s
    // `product`.
    InputReader(HidBackend& backend, int index, uint16_t vendor, uint16_t product, Clock& clock,
                WireTrace trace, int64_t traceStart, Callbacks callbacks);
    // Cancels a blocked read and joins.
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    bool finished() const { return finished_.load(); }

private:
    void run(HidBackend& backend, int index, uint16_t vendor, uint16_t product);

    Clock& clock_;
    WireTrace trace_;
    int64_t traceStart_;
    Callbacks callbacks_;
    std::mutex mutex_;
    std::shared_ptr<HidDevice> device_;
    bool cancelled_ = false;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// A push when the report is one (id 5, kind 6, long enough); other reports give nothing.
bool ParsePush(const uint8_t* data, size_t size, InputPush& push);

} // namespace varlo
