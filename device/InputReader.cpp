/*
 * Reads the pushes the mouse sends on one input interface, on a thread the constructor starts. run
 * opens the interface only when the given index of a fresh enumeration matches the vendor and
 * product. It publishes the device under mutex_ so the destructor can cancel a blocked read, then
 * traces and parses each input report until a read returns nothing. Whether or not a device
 * opened, run ends by setting finished_ and then calling onEnd.
 */
#include "device/InputReader.h"

#include <vector>

#include "device/ReportFrame.h"

namespace varlo {

bool ParsePush(const uint8_t* data, size_t size, InputPush& push) {
    // size is checked first, so no byte is read from a report shorter than push::minimumLength.
    if (size < push::minimumLength || data[push::reportId] != INPUT_REPORT_ID ||
        data[push::kind] != push::changedKind) {
        return false;
    }
    push.level = data[push::level];
    push.rateCode = data[push::rateCode];
    return true;
}

InputReader::InputReader(HidBackend& backend, int index, uint16_t vendor, uint16_t product,
                         Clock& clock, WireTrace trace, int64_t traceStart, Callbacks callbacks)
    : clock_(clock), trace_(std::move(trace)), traceStart_(traceStart),
      callbacks_(std::move(callbacks)),
      thread_([this, &backend, index, vendor, product] { run(backend, index, vendor, product); }) {}

InputReader::~InputReader() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        if (device_) {
            device_->cancelRead();
        }
    }
    thread_.join();
}

void InputReader::run(HidBackend& backend, int index, uint16_t vendor, uint16_t product) {
    std::shared_ptr<HidDevice> device;
    const std::vector<HidInterfaceInfo> interfaces = backend.enumerate();
    if (index >= 0 && static_cast<size_t>(index) < interfaces.size()) {
        const HidInterfaceInfo& info = interfaces[static_cast<size_t>(index)];
        if (info.vendor == vendor && info.product == product) {
            device = backend.open(info.path);
        }
    }
    if (device) {
        {
            std::lock_guard lock(mutex_);
            device_ = device;
            // A destructor that ran before device_ was set found nothing to cancel, so this check
            // cancels the read on its behalf.
            if (cancelled_) {
                device->cancelRead();
            }
        }
        // An interface that reports no input length still gets a one-byte buffer.
        const size_t length = device->info().inputLength > 0 ? device->info().inputLength : 1;
        std::vector<uint8_t> buffer(length, 0xFF);
        for (;;) {
            // The buffer is refilled with 0xFF before every read so nothing of the previous report
            // stays in it, and byte 0 carries the input report id.
            buffer.assign(length, 0xFF);
            buffer[0] = INPUT_REPORT_ID;
            const int got = device->readInput(buffer.data(), buffer.size());
            // A zero or negative result ends reading for good, because the device is never
            // reopened here.
            if (got <= 0) {
                break;
            }
            const auto size = static_cast<size_t>(got);
            if (trace_) {
                trace_(clock_.nowMs() - traceStart_, '!', buffer.data(), size, 0);
            }
            InputPush pushed;
            if (ParsePush(buffer.data(), size, pushed) && callbacks_.onPush) {
                callbacks_.onPush(pushed);
            }
        }
    }
    finished_ = true;
    if (callbacks_.onEnd) {
        callbacks_.onEnd();
    }
}

} // namespace varlo
