// The DPI steps of the sensor in use; a profile's DPI levels are indexes into it.
#pragma once

#include <array>
#include <cstdint>

namespace varlo {

constexpr uint32_t DPI_STEP_MAX = 520;

struct DpiTable {
    uint32_t dpiStepCount = 0;
    std::array<int32_t, DPI_STEP_MAX> dpiStepValue{}; // units of 50 DPI
    std::array<uint16_t, DPI_STEP_MAX> dpiStepCode{};
    int liftOffSectionAvailable = 0;

    // Index `index`, or the last step for an index at or beyond the count (0 for an empty table).
    int32_t stepValueAt(uint32_t index) const;
    uint16_t stepCodeAt(uint32_t index) const;
    int32_t dpiAt(uint32_t index) const { return stepValueAt(index) * 50; }
};

// Fills the table for a known sensor; an unknown sensor leaves it as it was. True when known.
bool BuildDpiTable(DpiTable& table, uint16_t sensorId);

} // namespace varlo
