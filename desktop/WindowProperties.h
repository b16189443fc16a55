// The values of the X properties the program-in-front watch reads, from what the X server's
// reply holds (its type, format and bytes): the root window's _NET_ACTIVE_WINDOW (a WINDOW) and a
// window's _NET_WM_PID (a CARDINAL). Anything but one 32-bit value of the type asked for says
// nothing. No X here: the watch hands the reply's fields over.
#pragma once

#include <cstdint>
#include <string_view>

namespace varlo {

inline constexpr uint32_t kAtomCardinal = 6; // X's predefined atoms
inline constexpr uint32_t kAtomWindow = 33;

struct PropertyValue {
    uint32_t type = 0;
    uint8_t format = 0;     // bits per item: 8, 16 or 32
    std::string_view bytes; // the value, in the client's byte order
};

// The active window; 0 when none.
uint32_t ActiveWindowIn(const PropertyValue& value);
// The process id; 0 when none or not one a process can have.
int ProcessIdIn(const PropertyValue& value);

} // namespace varlo
