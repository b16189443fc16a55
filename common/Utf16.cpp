/*
 * Converts between UTF-16 and UTF-8, putting U+FFFD in place of each ill-formed unit or sequence.
 * It guesses the encoding of file bytes from a byte order mark or from where the zero bytes fall.
 * It also checks for and replaces control characters and formats numbers as UTF-16 text.
 */
#include "common/Utf16.h"

namespace varlo {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Assumes cp is at most 0x10FFFF; for example, U+00E9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// For example, U+1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}
} // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // Only a high surrogate followed by a low one forms a pair; D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (byte < 0x80) {
            cp = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            extra = 1;
            cp = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2;
            cp = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3;
            cp = byte & 0x07;
        } else {
            // A continuation byte, or 0xF8 to 0xFF, in lead position gives one U+FFFD per byte.
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        // When fewer bytes remain than the lead announces, one U+FFFD ends the output, whatever
        // those bytes are.
        if (i + static_cast<size_t>(extra) >= text.size()) {
            appendUtf16(out, kReplacement);
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, values past U+10FFFF and encoded surrogates; "\xC0\x80" decodes
        // to 0, which is below 0x80.
        if (!valid || cp < kMinForLength[extra] || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            appendUtf16(out, kReplacement);
            // Advancing only one byte lets a valid sequence that starts inside a bad one still be
            // read: "\xC3A" gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        appendUtf16(out, cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::u16string DecodeAnyText(std::string_view bytes) {
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool twoBytes = bytes.size() >= 2;
    bool bigEndian = false;
    size_t start = 0;
    if (twoBytes && byte(0) == 0xFF && byte(1) == 0xFE) {
        start = 2;
    } else if (twoBytes && byte(0) == 0xFE && byte(1) == 0xFF) {
        start = 2;
        bigEndian = true;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        return fromUtf8(bytes.substr(3));
    } else if (twoBytes && byte(0) == 0 && byte(1) != 0) {
        bigEndian = true;
    } else if (!(twoBytes && byte(0) != 0 && byte(1) == 0)) {
        return fromUtf8(bytes);
    }
    std::u16string text;
    text.reserve((bytes.size() - start) / 2);
    // An odd last byte is dropped, and units are kept as they are, with surrogates unchecked.
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bigEndian ? byte(i) << 8 | byte(i + 1)
                                                       : byte(i + 1) << 8 | byte(i)));
    }
    return text;
}

namespace {
bool isControl(char16_t unit) {
    // Counts only C0 controls and DEL; 0x80 to 0x9F are not included.
    return unit < 0x20 || unit == 0x7F;
}
} // namespace

bool HoldsControlCharacter(std::u16string_view text) {
    for (const char16_t unit : text) {
        if (isControl(unit)) {
            return true;
        }
    }
    return false;
}

bool ReplaceControlCharacters(std::u16string& text) {
    bool replaced = false;
    for (char16_t& unit : text) {
        if (isControl(unit)) {
            // One space per unit keeps the length and every other position the same.
            unit = u' ';
            replaced = true;
        }
    }
    return replaced;
}

std::u16string hexDigits(uint32_t value, int digits) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string out;
    // Output is zero-padded to at least `digits` and uses uppercase: (0x1A, 4) gives "001A", and
    // value 0 with digits 0 gives an empty string.
    while (value != 0 || static_cast<int>(out.size()) < digits) {
        out.insert(out.begin(), kHex[value & 0xF]);
        value >>= 4;
        if (value == 0 && static_cast<int>(out.size()) >= digits) {
            break;
        }
    }
    return out;
}

std::u16string decimalText(int64_t value) {
    // to_string gives only ASCII digits and '-', so widening each char is exact.
    std::string ascii = std::to_string(value);
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string sensorHexText(uint16_t value) {
    std::u16string digits = hexDigits(value, 1);
    // Digits are right-aligned in four places with spaces, so 0x1A gives "0x  1A"; a uint16_t
    // never needs more than four digits.
    while (digits.size() < 4) {
        digits.insert(digits.begin(), u' ');
    }
    return u"0x" + digits;
}

} // namespace varlo
