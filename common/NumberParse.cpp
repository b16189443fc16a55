/*
 * Parses integers from UTF-16 text by hand, with one digit table shared by bases 10 and 16.
 */
#include "common/NumberParse.h"

#include <limits>

namespace varlo {

namespace {
int digitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    // 99 stops the digit loop for any base up to 36; letters give 10 to 35, so base 10 stops at
    // 'a'.
    return 99;
}

bool isBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
} // namespace

int64_t parseInteger(std::u16string_view text, int base) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows, so "0x" or "0xg" parse as the leading
    // 0.
    if (base == 16 && i + 2 < text.size() && text[i] == u'0' &&
        (text[i + 1] == u'x' || text[i + 1] == u'X') && digitValue(text[i + 2]) < 16) {
        i += 2;
    }
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = digitValue(text[i]);
        if (digit >= base) {
            break;
        }
        // Dividing keeps the check itself from overflowing; a saturated negative number ends as
        // -INT64_MAX.
        if (value > (kLimit - digit) / base) {
            value = kLimit;
            // Keep consuming digits so that saturation does not depend on what follows.
            continue;
        }
        value = value * base + digit;
    }
    return negative ? -value : value;
}

int64_t parseHexField(std::u16string_view text, size_t start, size_t width) {
    // This guard is needed because substr throws when start exceeds the size; a field cut short by
    // the end is parsed as far as it goes.
    if (start >= text.size()) {
        return 0;
    }
    return parseInteger(text.substr(start, width), 16);
}

} // namespace varlo
