// Number parsing that stops at the first character that is not a digit, as the stored files
// expect: leading blanks, an optional sign, then digits; no digits gives 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace varlo {

// Base 10 or 16; base 16 also takes an optional "0x" prefix. Saturates instead of overflowing.
int64_t parseInteger(std::u16string_view text, int base);

inline int64_t parseDecimal(std::u16string_view text) {
    return parseInteger(text, 10);
}
inline int64_t parseHex(std::u16string_view text) {
    return parseInteger(text, 16);
}

// The field of `width` characters starting at `start`, parsed base 16; past the end it is empty.
int64_t parseHexField(std::u16string_view text, size_t start, size_t width);

} // namespace varlo
