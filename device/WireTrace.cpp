/*
 * Formats one wire-trace line: the time, the direction character, the system's error text when
 * there is one, then each byte as two lower-case hex digits.
 */
#include "device/WireTrace.h"

#include "device/hid/HidBackend.h"

namespace varlo {

std::string FormatTraceLine(int64_t ms, char direction, const uint8_t* data, size_t size,
                            int error) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line = std::to_string(ms) + ' ' + direction;
    if (error != 0) {
        line += ' ' + HidErrorText(error) + " (errno " + std::to_string(error) + ')';
    }
    for (size_t i = 0; i < size; ++i) {
        line += ' ';
        // High nibble first: 0x0C prints as "0c".
        line += kHex[data[i] >> 4];
        line += kHex[data[i] & 0xF];
    }
    return line;
}

} // namespace varlo
