/*
 * Reads a status reply into battery, charge and sensor-code fields, and maps a sensor code to its
 * sensor id through a fixed table.
 */
#include "device/StatusReply.h"

#include <utility>

namespace varlo {

std::optional<uint16_t> SensorIdOfCode(uint8_t code) {
    static constexpr std::pair<uint8_t, uint16_t> kSensors[] = {
        {0x04, 0x3104}, {0x12, 0x3212}, {0x25, 0x3325}, {0x27, 0x3327}, {0x35, 0x3335},
        {0x60, 0x3360}, {0x70, 0x3370}, {0x89, 0x3389}, {0x95, 0x3395}, {0x99, 0x3399},
    };
    // Linear search; a code missing from the table gives none.
    for (const auto& [known, sensorId] : kSensors) {
        if (known == code) {
            return sensorId;
        }
    }
    return std::nullopt;
}

std::optional<StatusReading> ReadStatusReply(const Report& reply) {
    // Only a reply that echoes the status command with a zero next byte is an answer.
    if (reply[status::echo] != CMD_STATUS || reply[status::zero] != 0) {
        return std::nullopt;
    }
    StatusReading reading;
    reading.sensorCode = reply[status::sensor];
    reading.batteryLevel = reply[status::battery];
    const uint8_t charge = reply[status::charge];
    // Any charge byte other than 1 or 2 counts as on battery.
    reading.chargeState = charge == 1 ? 1 : charge == 2 ? 2 : 0;
    // The charged state forces the level to 100 before the range check, so it is never zeroed.
    if (reading.chargeState == 2) {
        reading.batteryLevel = 100;
    }
    // A level no battery can have is shown as 0, wherever it is shown.
    if (reading.batteryLevel > 100) {
        // For example, a reported 150 becomes 0.
        reading.batteryLevel = 0;
    }
    return reading;
}

} // namespace varlo
