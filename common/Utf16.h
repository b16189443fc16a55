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
// The text of a file in whichever encoding an editor saved it: UTF-16LE or UTF-16BE (told by the
// byte-order mark, or without one by which byte of the first unit is zero) or UTF-8 (with or
// without its mark). The mark is not part of the text.
std::u16string DecodeAnyText(std::string_view bytes);

// A line break, a tab or another control character (U+0000..U+001F, U+007F). The files keep one
// field per line, so no name, label, path or other text of them may hold one.
bool HoldsControlCharacter(std::u16string_view text);
// Each control character becomes a space; true when there was one.
bool ReplaceControlCharacters(std::u16string& text);

// Upper-case hexadecimal, zero-padded to `digits` ("%.2X", "%.4X").
std::u16string hexDigits(uint32_t value, int digits);
// "%d" and "%u".
std::u16string decimalText(int64_t value);
// "0x%4X": at least four upper-case digits, space-padded on the left.
std::u16string sensorHexText(uint16_t value);

} // namespace varlo
