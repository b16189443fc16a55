// UTF-16 strings are the model's text type: the files are UTF-16LE and must round-trip exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varlo {

// UTF-8 for the terminal and file names; unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Invalid UTF-8 sequences become U+FFFD.
std::u16string fromUtf8(std::string_view text);

// Upper-case hexadecimal, zero-padded to `digits` ("%.2X", "%.4X").
std::u16string hexDigits(uint32_t value, int digits);
// "%d" and "%u".
std::u16string decimalText(int64_t value);
// "0x%4X": at least four upper-case digits, space-padded on the left.
std::u16string sensorHexText(uint16_t value);

} // namespace varlo
