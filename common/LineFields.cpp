/*
 * Finds the value part of a "key=value" line and reads two-digit hex bytes at given positions.
 */
#include "common/LineFields.h"

#include "common/NumberParse.h"

namespace varlo {

bool valueAfterEquals(std::u16string_view line, std::u16string_view& value, size_t minKeyLength,
                      bool needValue) {
    size_t pos = equalsPos(line);
    // An '=' before minKeyLength fails, as "=5" does with minKeyLength 1; on false, `value` is
    // left unchanged.
    if (pos == std::u16string_view::npos || pos < minKeyLength) {
        return false;
    }
    if (needValue && pos + 1 >= line.size()) {
        return false;
    }
    value = line.substr(pos + 1);
    return true;
}

namespace {
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}
} // namespace

uint8_t hexByteAt(std::u16string_view text, size_t start) {
    if (start + 2 <= text.size()) {
        int high = hexValue(text[start]);
        int low = hexValue(text[start + 1]);
        if (high >= 0 && low >= 0) {
            return static_cast<uint8_t>(high * 16 + low);
        }
    }
    // Anything else goes through parseHexField's rules for blanks, sign and stopping, and is
    // truncated to a byte: " 5" gives 5, "-1" gives 255, and a start past the end gives 0.
    return static_cast<uint8_t>(parseHexField(text, start, 2));
}

} // namespace varlo
