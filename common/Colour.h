// Colours: red in the lowest byte, then green, then blue; files and reports carry them RRGGBB.
#pragma once

#include <cstdint>

namespace varlo {

using Colour = uint32_t;

constexpr Colour rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) |
           (static_cast<Colour>(blue) << 16);
}
// From the RRGGBB notation of the files.
constexpr Colour rgbHex(uint32_t rrggbb) {
    return rgb(static_cast<uint8_t>(rrggbb >> 16), static_cast<uint8_t>(rrggbb >> 8),
               static_cast<uint8_t>(rrggbb));
}
constexpr uint8_t redOf(Colour c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t greenOf(Colour c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t blueOf(Colour c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

} // namespace varlo
