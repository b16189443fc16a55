/*
 * Tests ProfileRecord without files: the values a new record holds, what ResetProfileToDefaults
 * takes from a TextTable, how ResetDpiToSensorDefaults depends on the sensor, and how the
 * accessors handle out-of-range indices. sampleTexts sets a few numbered texts, so each label can
 * be traced to its index.
 */
#include <gtest/gtest.h>

#include "settings/ProfileRecord.h"
#include "settings/TextTable.h"

using namespace varlo;

namespace {
TextTable sampleTexts() {
    TextTable texts;
    texts.set(20, u"Left");
    texts.set(24, u"Back");
    texts.set(42, u"Cycle");
    texts.set(87, u"Gaming");
    texts.set(106, u"Breathe");
    texts.set(100, u"Wave");
    return texts;
}
} // namespace

// A new record is not all zero: lighting, DPI mask and loop type start at fixed values.
TEST(ProfileRecord, ConstructedEmpty) {
    const ProfileRecord p;
    EXPECT_TRUE(p.settings[0].key.empty());
    EXPECT_EQ(p.buttons[7].code, (FunctionCode{0, 0, 0}));
    EXPECT_EQ(p.lighting.lighting1OnOff, 1);
    EXPECT_EQ(p.lighting.lighting2OnOff, 1);
    EXPECT_EQ(p.lighting.lighting2Speed, 2);
    EXPECT_EQ(p.lighting.lighting2Brightness, 100);
    EXPECT_EQ(p.dpi.dpiEnableMask, 0x7F);
    EXPECT_EQ(p.buttons[0].macro.MacroKeyLoopType, 2);
}

TEST(ProfileRecord, DefaultsTakeNamesAndLabelsFromTheTexts) {
    const TextTable texts = sampleTexts();
    ProfileRecord p;
    // Slot 2 takes its name from text 87, and the button labels and lighting names come from texts
    // 20, 24, 42, 106 and 100.
    ResetProfileToDefaults(p, 2, 0x3335, texts);
    EXPECT_EQ(p.settingValue(PS_ProfileName), u"Gaming");
    EXPECT_EQ(p.settingKey(PS_KeyDebounce), u"KeyDebounce");
    EXPECT_EQ(p.settingValue(PS_KeyDebounce), u"12");
    EXPECT_EQ(p.buttons[0].label, u"Left");
    EXPECT_EQ(p.buttons[6].label, u"Back");
    EXPECT_EQ(p.buttons[6].code, (FunctionCode{0x10, 0x08, 0x00}));
    EXPECT_EQ(p.buttons[7].label, u"Cycle");
    EXPECT_EQ(p.buttons[7].code, (FunctionCode{0x40, 0x01, 0x00}));
    EXPECT_EQ(p.pollingRateName, u"500HZ");
    EXPECT_EQ(p.pollingRate, (std::array<uint8_t, 3>{2, 0, 0}));
    EXPECT_EQ(p.lighting.lighting1Name, u"Breathe");
    EXPECT_EQ(p.lighting.lighting2Name, u"Wave");
    EXPECT_EQ(p.lighting.lighting1Brightness[3], 3);
    EXPECT_EQ(p.lighting.lighting1Direction[1], 1);
    EXPECT_EQ(p.lighting.lighting1FixedColor[6][7], rgbHex(0xFA46FF));
    EXPECT_EQ(p.lighting.lighting1ColorSelected[2][6], 1);
    EXPECT_EQ(p.lighting.lighting1ColorSelected[2][7], 0);
    EXPECT_EQ(p.lighting.lighting1ColorSelected[7][1], 1);
    EXPECT_EQ(p.dpi.dpiLevel[5], 0x9F);
    EXPECT_EQ(p.dpi.currentDpiLevel, 1);
    EXPECT_EQ(p.liftDetection, 2);

    // Slot 5 gets "Profile6", one above the slot, rather than a name from this table.
    ResetProfileToDefaults(p, 5, 0x3335, texts);
    EXPECT_EQ(p.settingValue(PS_ProfileName), u"Profile6");
}

// 0x3360 and 0x3389 share one default row, and 0x3395 and 0x3399 another. An unknown sensor leaves
// the levels as they were but still sets the mask to 0x3F, the current level to 1 and level 0's
// colour to red.
TEST(ProfileRecord, DpiDefaultsFollowTheSensor) {
    ProfileRecord p;
    ResetDpiToSensorDefaults(p, 0x3360);
    const auto row3360 = p.dpi.dpiLevel;
    ResetDpiToSensorDefaults(p, 0x3389);
    EXPECT_EQ(p.dpi.dpiLevel, row3360);
    ResetDpiToSensorDefaults(p, 0x3395);
    const auto row3395 = p.dpi.dpiLevel;
    ResetDpiToSensorDefaults(p, 0x3399);
    EXPECT_EQ(p.dpi.dpiLevel, row3395);

    p.dpi.dpiLevel.fill(0x55);
    p.dpi.dpiEnableMask = 0x01;
    p.dpi.currentDpiLevel = 4;
    ResetDpiToSensorDefaults(p, 0x1234);
    EXPECT_EQ(p.dpi.dpiLevel[0], 0x55);
    EXPECT_EQ(p.dpi.dpiEnableMask, 0x3F);
    EXPECT_EQ(p.dpi.currentDpiLevel, 1);
    EXPECT_EQ(p.dpi.dpiLevelColor[0], rgbHex(0xFF0000));
}

// Setting indices past the array give empty strings and ignored writes; button() is valid for 0 to
// 7 and returns nullptr outside. The setters store their values as decimal strings, "0" and "300".
TEST(ProfileRecord, AccessorsStayInsideTheArrays) {
    ProfileRecord p;
    ResetProfileToDefaults(p, 0, 0x3335, TextTable{});
    EXPECT_EQ(p.settingValue(20), u"");
    EXPECT_EQ(p.settingKey(-1), u"");
    EXPECT_EQ(p.button(8), nullptr);
    EXPECT_EQ(p.button(-1), nullptr);
    EXPECT_NE(p.button(7), nullptr);
    p.setSettingValue(25, u"x"); // ignored
    p.setAccelerationEnable(false);
    p.setKeyDebounce(300);
    EXPECT_EQ(p.settingValue(PS_AccelerationEnable), u"0");
    EXPECT_EQ(p.settingValue(PS_KeyDebounce), u"300");
}
