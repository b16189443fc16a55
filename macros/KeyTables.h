// Key code (one byte) -> shown name and the code the mouse firmware understands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace varlo {

using KeyNameTable = std::array<std::u16string, 256>;
using DeviceKeyCodeTable = std::array<uint8_t, 256>;

// Built once on first use; constant afterwards.
const KeyNameTable& keyNameTable();
const DeviceKeyCodeTable& deviceKeyCodeTable();

inline const std::u16string& keyName(uint8_t code) {
    return keyNameTable()[code];
}
inline uint8_t deviceKeyCode(uint8_t code) {
    return deviceKeyCodeTable()[code];
}

} // namespace varlo
