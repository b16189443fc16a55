// Helpers for the "key=value" lines of the stored files.
#pragma once

#include <cstdint>
#include <string_view>

namespace varlo {

// Position of the first '=' or npos.
inline size_t equalsPos(std::u16string_view line) {
    return line.find(u'=');
}

// The text after the first '=', when there is one at position >= minKeyLength and (when
// `needValue`) at least one character follows it.
bool valueAfterEquals(std::u16string_view line, std::u16string_view& value, size_t minKeyLength,
                      bool needValue);

// A byte from two hex digits at `start` (fast path for two plain digits).
uint8_t hexByteAt(std::u16string_view text, size_t start);

} // namespace varlo
