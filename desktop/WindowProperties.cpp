#include "desktop/WindowProperties.h"

#include <cstring>

namespace varlo {

namespace {
// The first 32-bit item of a property of `type`, or 0.
uint32_t firstWord(const PropertyValue& value, uint32_t type) {
    if (value.type != type || value.format != 32 || value.bytes.size() < 4) {
        return 0;
    }
    uint32_t word = 0;
    std::memcpy(&word, value.bytes.data(), sizeof word);
    return word;
}
} // namespace

uint32_t ActiveWindowIn(const PropertyValue& value) {
    return firstWord(value, kAtomWindow);
}

int ProcessIdIn(const PropertyValue& value) {
    const uint32_t pid = firstWord(value, kAtomCardinal);
    // Linux's pids stay far below this; a larger value is no process.
    return pid <= 0x3FFFFFFFu ? static_cast<int>(pid) : 0;
}

} // namespace varlo
