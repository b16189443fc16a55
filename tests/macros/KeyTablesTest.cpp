/*
 * Tests the key tables: the name keyName gives each key code and the code deviceKeyCode sends to
 * the mouse, 0 where a key has none, and that the modifier keys map into 0xE0 to 0xE7.
 */
#include <gtest/gtest.h>

#include "common/Utf16.h"
#include "macros/KeyTables.h"

using namespace varlo;

TEST(KeyTables, NamesAndDeviceCodes) {
    struct Case {
        uint8_t code;
        std::u16string name;
        uint8_t device;
    };
    // Codes without a key name read as Undefined, yet some of them still carry a device code, as
    // 0x0E gives 0x58.
    const Case cases[] = {
        {0x41, u"A", 0x04},         {0x5A, u"Z", 0x1D},           {0x31, u"1", 0x1E},
        {0x30, u"0", 0x27},         {0x60, u"Num0", 0x62},        {0x69, u"Num9", 0x61},
        {0x70, u"F1", 0x3A},        {0x7B, u"F12", 0x45},         {0x7C, u"F13", 0},
        {0x87, u"F24", 0},          {0xBC, u",", 0x36},           {0xA5, u"Alt_R", 0xE6},
        {0xA0, u"Shift_L", 0xE1},   {0x5B, u"Win_L", 0xE3},       {0x5C, u"Win_R", 0xE7},
        {0x0E, u"Undefined", 0x58}, {0xF0, u"Undefined", 0x81},   {0xFB, u"Undefined", 0x91},
        {0x10, u"Shift", 0},        {0x11, u"Ctrl", 0},           {0x12, u"Alt", 0},
        {0x00, u"Undefined", 0},    {0xFF, u"Undefined", 0},      {0xDC, u"\\", 0x31},
        {0xE0, u"L Key", 0xF0},     {0xE7, u"Mouse Wheel", 0xF7}, {0x3B, u"Undefined", 0x29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyName(c.code), c.name) << int{c.code};
        EXPECT_EQ(deviceKeyCode(c.code), c.device) << int{c.code};
    }
}

TEST(KeyTables, EveryModifierKeyTranslatesIntoTheModifierRange) {
    // Left and right modifier codes, among them Shift_L, Alt_R, Win_L and Win_R from the table
    // above; the plain Shift, Ctrl and Alt codes give 0 and are left out.
    for (uint8_t code : {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C}) {
        EXPECT_GE(deviceKeyCode(code), 0xE0) << int{code};
        EXPECT_LE(deviceKeyCode(code), 0xE7) << int{code};
    }
}
