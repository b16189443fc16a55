// What the --simulate runs of varloctl and varlo tell the virtual mouse, and the one place that
// turns those options into a plugged-in virtual mouse.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/VirtualMouse.h"

namespace varlo {

struct SimulationOptions {
    bool simulate = false;
    bool trace = false;
    std::string sensor = "0x35";
    std::string battery = "10,0";  // PCT[,STATE]
    std::string devices = "wired"; // wired, receiver or both
    int notReady = 0;
    int failWrites = 0;
    std::vector<std::string> pushes; // "RATECODE,LEVEL" (varlo: "RATECODE,LEVEL@SECONDS")
};

// A bad option value; the message names the option.
struct SimulationOptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A decimal or 0x-prefixed hexadecimal number, or SimulationOptionError naming `option`.
int64_t SimulationNumber(const std::string& text, const std::string& option);

// The virtual mouse the options describe, plugged in as --sim-devices says.
std::unique_ptr<VirtualMouse> MakeVirtualMouse(const SimulationOptions& options, Clock& clock,
                                               const MouseModel& mouse = DefaultMouse());
// The unit pushes come from: the receiver when only it is plugged.
MouseUnit PushUnit(const SimulationOptions& options);

struct SimulatedPush {
    uint8_t rateCode = 0;
    uint8_t level = 0;
    double seconds = 0; // after the start (varlo), or 0
};
// "RATECODE,LEVEL" or "RATECODE,LEVEL@SECONDS".
SimulatedPush ParseSimulatedPush(const std::string& text);

} // namespace varlo
