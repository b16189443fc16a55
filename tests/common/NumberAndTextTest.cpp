/*
 * Tests integer parsing that stops at the first character it cannot use, fixed-width hex fields
 * that read as zero past the end of the text, hex and decimal formatting into UTF-16, and UTF-8 to
 * UTF-16 conversion both ways, with U+FFFD in place of broken input.
 */
#include <gtest/gtest.h>

#include "common/NumberParse.h"
#include "common/Utf16.h"

using namespace varlo;

TEST(NumberParse, StopsAtTheFirstNonDigit) {
    struct Case {
        std::u16string text;
        int base;
        int64_t value;
    };
    // Leading spaces and a sign are accepted, base 16 takes an optional 0x, and a value past the
    // 64-bit range saturates at INT64_MAX.
    const Case cases[] = {
        {u"", 10, 0},
        {u"12abc", 10, 12},
        {u"  -5", 10, -5},
        {u"+7", 10, 7},
        {u"abc", 10, 0},
        {u"007", 10, 7},
        {u"0x3335", 16, 0x3335},
        {u"3335", 16, 0x3335},
        {u"0xCCCA", 16, 0xCCCA},
        {u"0x  12", 16, 0},
        {u"fF", 16, 255},
        {u"G1", 16, 0},
        {u"-1", 16, -1},
        {u"99999999999999999999999", 10, INT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseInteger(c.text, c.base), c.value) << toUtf8(c.text);
    }
}

TEST(NumberParse, HexFieldIsEmptyPastTheEnd) {
    // The field starts at the given index and is at most the given width: "0A1" from index 2 has
    // only "1" left, and index 5 has nothing, so 0.
    EXPECT_EQ(parseHexField(u"=0A1B", 1, 2), 0x0A);
    EXPECT_EQ(parseHexField(u"0A1", 2, 2), 0x1);
    EXPECT_EQ(parseHexField(u"0A", 5, 2), 0);
}

TEST(Utf16, FormatsHexAndSensorTexts) {
    EXPECT_EQ(hexDigits(0x3F, 2), u"3F");
    EXPECT_EQ(hexDigits(0x7, 4), u"0007");
    // The width is a minimum only: five digits stay five.
    EXPECT_EQ(hexDigits(0x12345, 2), u"12345");
    EXPECT_EQ(sensorHexText(0x3335), u"0x3335");
    EXPECT_EQ(sensorHexText(0xCEFB), u"0xCEFB");
    // Short values are space-padded after 0x to four places, the same "0x  12" form that
    // parseInteger with base 16 reads as 0.
    EXPECT_EQ(sensorHexText(0x12), u"0x  12");
    EXPECT_EQ(decimalText(-42), u"-42");
}

TEST(Utf16, ConvertsBothWaysAndReplacesBrokenSequences) {
    const std::string text = "Hồ sơ 中文 \xF0\x9F\x96\xB1";
    EXPECT_EQ(toUtf8(fromUtf8(text)), text);
    EXPECT_EQ(fromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
    EXPECT_EQ(fromUtf8("\xE4\xB8"), u"\uFFFD");
    // A lone surrogate has no UTF-8 form, so it is written as the three bytes of U+FFFD.
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
