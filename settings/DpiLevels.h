// Counting enabled DPI levels: the profile's current level is the n-th enabled one, not level n.
#pragma once

#include <cstdint>

namespace varlo {

// The level (bit index 0..7) of the (n+1)-th set bit of `mask`, from bit 0 up; 0 for n outside
// 0..7. When the mask has fewer set bits the search runs out and gives 32 or more: no level. The
// search always ends (an empty mask included).
int EnabledLevelPosition(uint8_t mask, int n);

} // namespace varlo
