// Where a key sits on the keyboard (its Linux evdev code) to the virtual-key code the key tables
// use. By position, not by the layout's letters: a key recorded on an AZERTY keyboard is the key
// the mouse will send, which is the key at that place.
#pragma once

#include <cstdint>

namespace varlo {

// 0 for a key the key tables have no name for (media keys, the ISO key beside left Shift,
// whose Windows code means the middle mouse button here).
uint8_t VirtualKeyOfEvdev(uint32_t evdevCode);

} // namespace varlo
