/*
 * Turns the option strings into a configured VirtualMouse and into pushes. SimulationNumber checks
 * and converts each numeric text. MakeVirtualMouse applies the sensor code, battery, not-ready
 * count and refusal count, then plugs units as devices says. ParseSimulatedPush reads one push. A
 * bad value throws SimulationOptionError naming its option.
 */
#include "emulator/SimulationOptions.h"

#include <cstdlib>

namespace varlo {

namespace {
// Empty parts are kept, so the result always has at least one part: "10," gives {"10", ""}, ""
// gives {""}, and text without a separator gives itself. When at is npos, substr takes the rest of
// the text.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}
} // namespace

int64_t SimulationNumber(const std::string& text, const std::string& option) {
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const std::string digits = hex ? text.substr(2) : text;
    // No sign is allowed, and "0x" on its own leaves no digits and is refused. With at most 9
    // digits, the largest value (0xFFFFFFFFF) fits in int64_t, so strtoll cannot overflow.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
            std::string::npos) {
        throw SimulationOptionError(option + ": \"" + text + "\" is not a number");
    }
    return std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
}

std::unique_ptr<VirtualMouse> MakeVirtualMouse(const SimulationOptions& options, Clock& clock,
                                               const MouseModel& model) {
    auto mouse = std::make_unique<VirtualMouse>(clock, model);
    // split always returns a first part, so at(0) does not throw. "55,1" gives 55 and state 1,
    // "55" gives state 0, and any parts after the second are ignored.
    const auto battery = split(options.battery, ',');
    mouse->setSensorCode(static_cast<uint8_t>(SimulationNumber(options.sensor, "--sim-sensor")));
    mouse->setBattery(static_cast<uint8_t>(SimulationNumber(battery.at(0), "--sim-battery")),
                      static_cast<uint8_t>(
                          battery.size() > 1 ? SimulationNumber(battery[1], "--sim-battery") : 0));
    mouse->setNotReadyAnswers(options.notReady);
    mouse->refuseWrites(options.failWrites);
    // "wired" plugs only the wired unit and "receiver" plugs only the receiver. Any other value,
    // such as "both", plugs both.
    if (options.devices != "receiver") {
        mouse->plug(MouseUnit::Wired);
    }
    if (options.devices != "wired") {
        mouse->plug(MouseUnit::Receiver);
    }
    return mouse;
}

MouseUnit PushUnit(const SimulationOptions& options) {
    // Both units plugged counts as wired, just like a wired unit alone.
    return options.devices == "receiver" ? MouseUnit::Receiver : MouseUnit::Wired;
}

SimulatedPush ParseSimulatedPush(const std::string& text) {
    const size_t at = text.find('@');
    const auto parts = split(text.substr(0, at), ',');
    // "5" and "5,2,3" are both refused.
    if (parts.size() != 2) {
        throw SimulationOptionError("--sim-push takes RATECODE,LEVEL, not \"" + text + "\"");
    }
    SimulatedPush push;
    push.rateCode = static_cast<uint8_t>(SimulationNumber(parts[0], "--sim-push"));
    push.level = static_cast<uint8_t>(SimulationNumber(parts[1], "--sim-push"));
    if (at != std::string::npos) {
        char* end = nullptr;
        const std::string seconds = text.substr(at + 1);
        push.seconds = std::strtod(seconds.c_str(), &end);
        // "5,2@" with nothing after the '@', trailing text such as "1.5s", and negative seconds
        // are all refused.
        if (seconds.empty() || *end != '\0' || push.seconds < 0) {
            throw SimulationOptionError("--sim-push: \"" + seconds +
                                        "\" is not a number of seconds");
        }
    }
    return push;
}

} // namespace varlo
