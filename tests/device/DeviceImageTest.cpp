/*
 * Checks the byte images the builders write for a profile: the lighting image per mode, the DPI,
 * debounce, lift-off, polling and buttons images, and how out-of-range profile values are narrowed
 * before they are sent. Every case starts from a freshly reset profile and a zeroed image, edits
 * one or a few fields, calls one builder and compares bytes at fixed offsets. The lighting cases
 * also require every byte past the expected head to stay zero, so a builder that writes past its
 * own length fails.
 */
#include <gtest/gtest.h>

#include "device/DeviceImage.h"
#include "settings/TextTable.h"

using namespace varlo;

namespace {
// Each case starts from this reset profile, so its edit is the only difference. The reset uses an
// empty text table and the same 0x3335 code the DPI tables below are built for.
ProfileRecord defaults() {
    ProfileRecord p;
    ResetProfileToDefaults(p, 0, 0x3335, TextTable{});
    return p;
}
// Copies the first count bytes for comparison with a case's expected bytes; count must not exceed
// the image size, or the iterator runs past the end.
std::vector<uint8_t> head(const ImageBytes& image, size_t count) {
    return {image.begin(), image.begin() + static_cast<std::ptrdiff_t>(count)};
}
} // namespace

TEST(DeviceImage, LightingImageByMode) {
    struct Case {
        const char* name;
        // The edit touches only the lighting settings; image holds the expected leading bytes, and
        // everything after them must be zero.
        std::function<void(LightingSettings&)> edit;
        std::vector<uint8_t> image;
    };
    const Case cases[] = {
        {"DirectionMode",
         [](LightingSettings& l) {
             // lighting1Mode[0] picks the mode, and the per-mode arrays are read at that mode's
             // index: here mode 1's speed turns the third byte from the 0x22 of other cases into
             // 0x23.
             l.lighting1Mode[0] = 1;
             l.lighting1Speed[1] = 2;
         },
         {3, 1, 0x23, 1}},
        {"CycleSkipsBlackAndUnselected",
         [](LightingSettings& l) {
             l.lighting1Mode[0] = 2;
             // Only mode 2's first three slots are selected and slot 1 of them is made black, so
             // two colors remain; in every case shown the first byte equals the number of bytes
             // after it, here 9.
             l.lighting1ColorSelected[2] = {1, 1, 1, 0, 0, 0, 0};
             l.lighting1FixedColor[2][1] = 0;
         },
         {9, 2, 0x22, 2, 0xFF, 0, 0, 0, 0, 0xFF}},
        {"SteadySendsSlotZeroEvenUnselected",
         [](LightingSettings& l) {
             // Unlike cycle mode, mode 3 still sends its slot 0 color when that slot is
             // unselected.
             l.lighting1Mode[0] = 3;
             l.lighting1ColorSelected[3][0] = 0;
         },
         {5, 3, 0x42, 0xFF, 0x00, 0xFF}},
        {"FlowAlwaysTwentyThree",
         [](LightingSettings& l) {
             // With slots 0, 6 and 7 selected the image still has its fixed length of 23 following
             // bytes, zeros filling the place of unselected slots.
             l.lighting1Mode[0] = 6;
             l.lighting1ColorSelected[6] = {1, 0, 0, 0, 0, 0, 1, 1};
         },
         {23, 6, 0x22, 0xFF, 0,    0,   /* slots 1..5 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0,  0, 0,    0xFF, 0xFF, 0xFF}},
        {"DuoUnselectedSlotIsBlack",
         [](LightingSettings& l) { l.lighting1ColorSelected[7][0] = 0; },
         {5, 7, 0x22, 0, 0, 0}},
        {"PlainModes", [](LightingSettings& l) { l.lighting1Mode[0] = 9; }, {2, 9, 0x22}},
        {"UnknownModeIsAllZero", [](LightingSettings& l) { l.lighting1Mode[0] = 12; }, {0, 0, 0}},
    };
    // A fresh profile and a value-initialized image per case keep bytes of an earlier case from
    // reaching the trailing-zero check.
    for (const Case& c : cases) {
        ProfileRecord p = defaults();
        c.edit(p.lighting);
        ImageBytes image{};
        BuildLightingImage(p, image);
        EXPECT_EQ(head(image, c.image.size()), c.image) << c.name;
        // Nothing after the expected head may be written: the builder stops at its own length, and
        // an unknown mode leaves three zeros.
        EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(c.image.size()),
                                image.end(), [](uint8_t b) { return b == 0; }))
            << c.name;
    }
}

TEST(DeviceImage, DpiAndSmallGroups) {
    ProfileRecord p = defaults();
    DpiTable table;
    // The DPI image reads step values from this table, built for the same 0x3335 code as the
    // default profile.
    BuildDpiTable(table, 0x3335);
    ImageBytes image{};
    BuildDpiImage(p, table, image);
    EXPECT_EQ(head(image, 18), (std::vector<uint8_t>{0x26, 0x3F, 7, 0, 11, 0, 15, 0, 24, 0, 49, 0,
                                                     0x9F, 0, 0, 0, 0, 0}));
    // Levels 7 and 8 never reach the mouse: the report names six levels, the sixth active.
    p.dpi.dpiEnableMask = 0xFF;
    // In the images shown, byte 0's high nibble is the current level and its low nibble the number
    // of levels sent, so level 7 of eight enabled comes out as 0x66, level 6 of six.
    p.dpi.currentDpiLevel = 7;
    // Level 1's 500 is clamped to the last step index of the 160-step table, 159, so the lookup
    // never leaves the table.
    p.dpi.dpiLevel[0] = 500; // beyond the 160 steps: the last step, never past the table
    BuildDpiImage(p, table, image);
    EXPECT_EQ(image[0], 0x66);
    EXPECT_EQ(image[1], 0x3F);
    EXPECT_EQ(image[2], 159);
    // Neither enabled level is sent, so the image falls back to level 1 alone: mask byte 0x01 and
    // byte 0 0x11.
    p.dpi.dpiEnableMask = 0xC0; // only levels 7 and 8: level 1 alone
    BuildDpiImage(p, table, image);
    EXPECT_EQ(image[0], 0x11);
    EXPECT_EQ(image[1], 0x01);

    p.setKeyDebounce(300); // beyond 30 ms: the longest the mouse takes, never 300 mod 256
    BuildDebounceImage(p, image);
    EXPECT_EQ(image[0], 30);
    // The lift-off byte is not the stored height: 0 is sent as 2 and 1 as 1.
    p.setLiftDetectionHeight(0);
    BuildLiftOffImage(p, image);
    EXPECT_EQ(image[0], 2);
    p.setLiftDetectionHeight(1);
    BuildLiftOffImage(p, image);
    EXPECT_EQ(image[0], 1);
    // Polling indices 0 to 3 give report intervals 8, 4, 2 and 1; an index past them, 9, also
    // gives 1.
    for (auto [index, interval] : {std::pair{0, 8}, {1, 4}, {2, 2}, {3, 1}, {9, 1}}) {
        p.pollingRate[0] = static_cast<uint8_t>(index);
        BuildPollingImage(p, image);
        EXPECT_EQ(image[0], interval);
    }
    // Device slot n's three code bytes start at byte 2 + 3n, so slot 3 begins at 11 and slot 4 at
    // 14; slots 3 and 4 carry buttons 4 and 3, so profile order differs from device order.
    BuildButtonsImage(p, image);
    EXPECT_EQ(image[2 + 9], 0x10); // device slot 3 carries button 4 (0x10 0x08)
    EXPECT_EQ(image[3 + 9], 0x08);
    EXPECT_EQ(image[3 + 12], 0x10); // slot 4 carries button 3 (0x10 0x10)
}

// Values a file may hold that the mouse does not take reach it as the nearest valid value.
TEST(DeviceImage, OutOfRangeValuesSendTheNearestValidOne) {
    DpiTable table;
    BuildDpiTable(table, 0x3335);
    struct Case {
        const char* name;
        void (*edit)(ProfileRecord&);
        size_t at;
        uint8_t sent;
    };
    using Build = void (*)(const ProfileRecord&, const DpiTable&, ImageBytes&);
    // Every builder is wrapped to one signature so the table can pair it with its cases; only the
    // DPI builder reads the table.
    const std::pair<Build, std::vector<Case>> groups[] = {
        {[](const ProfileRecord& p, const DpiTable&, ImageBytes& i) { BuildPowerImage(p, i); },
         {{"power 999999", [](ProfileRecord& p) { p.setPowerDownTime(999999); }, 0, 10},
          {"power 0", [](ProfileRecord& p) { p.setPowerDownTime(0); }, 0, 1},
          {"moving light 7", [](ProfileRecord& p) { p.setMoveLightingOnOffMode(7); }, 1, 1}}},
        {[](const ProfileRecord& p, const DpiTable&, ImageBytes& i) { BuildDebounceImage(p, i); },
         {{"debounce 255", [](ProfileRecord& p) { p.setKeyDebounce(255); }, 0, 30},
          {"debounce 13", [](ProfileRecord& p) { p.setKeyDebounce(13); }, 0, 12},
          {"debounce -4", [](ProfileRecord& p) { p.setKeyDebounce(-4); }, 0, 0}}},
        {[](const ProfileRecord& p, const DpiTable&, ImageBytes& i) { BuildMotionWakeImage(p, i); },
         {{"motion wake-up 2", [](ProfileRecord& p) { p.setMotionWakeup(2); }, 0, 1}}},
        {[](const ProfileRecord& p, const DpiTable& t, ImageBytes& i) { BuildDpiImage(p, t, i); },
         {{"mask 00", [](ProfileRecord& p) { p.dpi.dpiEnableMask = 0; }, 1, 0x01},
          {"mask 00, level count and current", [](ProfileRecord& p) { p.dpi.dpiEnableMask = 0; }, 0,
           0x11},
          {"current level 5 of 2 enabled",
           [](ProfileRecord& p) {
               // With only two levels enabled, current level 5 falls to level 2, and byte 0
               // becomes 0x22.
               p.dpi.dpiEnableMask = 0x03;
               p.dpi.currentDpiLevel = 5;
           },
           0, 0x22}}},
        {[](const ProfileRecord& p, const DpiTable&, ImageBytes& i) { BuildLightingImage(p, i); },
         {{"speed 9, brightness 200",
           [](ProfileRecord& p) {
               // Speed 9 and brightness 200 are both narrowed, and byte 2 becomes 0x43 where mode
               // 3's defaults give 0x42 in the lighting test.
               p.lighting.lighting1Mode[0] = 3;
               p.lighting.lighting1Speed[3] = 9;
               p.lighting.lighting1Brightness[3] = 200;
           },
           2, 0x43},
          {"direction 5",
           [](ProfileRecord& p) {
               // Direction 5 is past what the mouse takes and is sent as 1 at byte 3.
               p.lighting.lighting1Mode[0] = 1;
               p.lighting.lighting1Direction[1] = 5;
           },
           3, 1}}},
    };
    for (const auto& [build, cases] : groups) {
        for (const Case& c : cases) {
            ProfileRecord p = defaults();
            c.edit(p);
            ImageBytes image{};
            build(p, table, image);
            EXPECT_EQ(image[c.at], c.sent) << c.name;
        }
    }
}
