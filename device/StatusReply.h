// What a status reply says.
#pragma once

#include <cstdint>
#include <optional>

#include "device/ReportFrame.h"

namespace varlo {

// The sensor id of a status sensor code; none for a code the table does not know.
std::optional<uint16_t> SensorIdOfCode(uint8_t code);

struct StatusReading {
    uint8_t sensorCode = 0;
    uint8_t batteryLevel = 0;
    int chargeState = 0; // 0 on battery, 1 charging, 2 charged (level forced to 100)
};

// None when the reply is not an answer to the status request.
std::optional<StatusReading> ReadStatusReply(const Report& reply);

} // namespace varlo
