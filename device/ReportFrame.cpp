/*
 * Builds the 33-byte feature report: the fixed header bytes, then at most 26 payload bytes.
 */
#include "device/ReportFrame.h"

#include <algorithm>

namespace varlo {

Report makeFrame(uint8_t command, uint8_t info, uint8_t length, const uint8_t* payload,
                 size_t payloadSize, uint8_t sequence) {
    // Value-initialised, so every payload byte past `payloadSize` stays 0.
    Report report{};
    report[frame::reportId] = FEATURE_REPORT_ID;
    report[frame::fixed] = 0x01;
    report[frame::command] = command;
    report[frame::reserved] = 0x00;
    report[frame::sequence] = sequence;
    report[frame::info] = info;
    report[frame::length] = length;
    // Payload past 26 bytes is dropped, while the length byte keeps whatever the caller passed.
    std::copy_n(payload, std::min(payloadSize, frame::payloadMax), report.begin() + frame::payload);
    return report;
}

} // namespace varlo
