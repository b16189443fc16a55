/*
 * Fills a DpiTable for a sensor from a fixed list of value runs, giving each step a code derived
 * from its index. The two accessors clamp any index to the last step, so a stale level never reads
 * past the table.
 */
#include "settings/DpiTable.h"

#include <initializer_list>

namespace varlo {

namespace {

// One run gives first, first+step, and so on up to last inclusive.
struct Run {
    int32_t first;
    int32_t last;
    int32_t step;
};

struct SensorSteps {
    uint16_t sensorId;
    // For the sensor with offset 1, run {4, 48, 2} fills indexes 0..22 with values 4..48
    // (200..2400 DPI) and codes 1..23.
    uint16_t codeOffset; // code = index + offset
    std::initializer_list<Run> runs;
};

const SensorSteps kSensors[] = {
    {0x3104, 0, {{2, 80, 2}, {90, 90, 1}, {96, 96, 1}, {110, 160, 10}}},
    {0x3212, 1, {{4, 48, 2}, {60, 96, 2}}},
    {0x3325, 1, {{4, 100, 2}, {110, 110, 1}, {120, 120, 1}, {128, 128, 1}, {140, 200, 10}}},
    {0x3327, 1, {{4, 124, 2}, {130, 240, 10}, {248, 248, 1}}},
    {0x3335, 0, {{2, 320, 2}}},
    {0x3360, 0, {{2, 240, 2}, {480, 480, 1}}},
    {0x3370, 0, {{1, 200, 1}, {202, 380, 2}}},
    {0x3389, 0, {{2, 320, 2}}},
    {0x3395, 0, {{1, 520, 1}}},
    {0x3399, 0, {{1, 400, 1}}},
};

} // namespace

int32_t DpiTable::stepValueAt(uint32_t index) const {
    if (dpiStepCount == 0) {
        return 0;
    }
    // With 23 steps, index 30 reads index 22.
    return dpiStepValue[index < dpiStepCount ? index : dpiStepCount - 1];
}

uint16_t DpiTable::stepCodeAt(uint32_t index) const {
    if (dpiStepCount == 0) {
        return 0;
    }
    return dpiStepCode[index < dpiStepCount ? index : dpiStepCount - 1];
}

bool BuildDpiTable(DpiTable& table, uint16_t sensorId) {
    for (const SensorSteps& sensor : kSensors) {
        if (sensor.sensorId != sensorId) {
            continue;
        }
        uint32_t count = 0;
        for (const Run& run : sensor.runs) {
            // The count check keeps every run within the arrays; a single run of 1..520 fills all
            // 520 slots exactly.
            for (int32_t value = run.first; value <= run.last && count < DPI_STEP_MAX;
                 value += run.step) {
                table.dpiStepValue[count] = value;
                table.dpiStepCode[count] = static_cast<uint16_t>(count + sensor.codeOffset);
                ++count;
            }
        }
        table.dpiStepCount = count;
        // Reset on every build, so a value from a previous sensor does not carry over.
        table.liftOffSectionAvailable = 0;
        return true;
    }
    return false;
}

} // namespace varlo
