// The power dial's ten sectors, one per minute 1..10 from the left along its arc, as design
// offsets in its 140 x 84 picture: the artwork generator draws them and the dial's pointer and
// keys choose by them, so every time the mouse takes can be shown and chosen.
#pragma once

namespace varlo::power_dial {

struct Offset {
    int x;
    int y;
};

inline constexpr int kLevels = 10;
inline constexpr Offset kApex{70, 71};
// Sector k (minutes k + 1) lies between rim points k and k + 1: 18 degrees each, radius 66.
inline constexpr Offset kRim[kLevels + 1] = {{4, 71},   {7, 51},   {17, 32}, {31, 18},
                                             {50, 8},   {70, 5},   {90, 8},  {109, 18},
                                             {123, 32}, {133, 51}, {136, 71}};

} // namespace varlo::power_dial
