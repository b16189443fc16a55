#include <gtest/gtest.h>

#include "device/DeviceImage.h"
#include "settings/TextTable.h"

using namespace varlo;

namespace {
ProfileRecord defaults() {
    ProfileRecord p;
    ResetProfileToDefaults(p, 0, 0x3335, TextTable{});
    return p;
}
std::vector<uint8_t> head(const ImageBytes& image, size_t count) {
    return {image.begin(), image.begin() + static_cast<std::ptrdiff_t>(count)};
}
} // namespace

TEST(DeviceImage, LightingImageByMode) {
    struct Case {
        const char* name;
        std::function<void(LightingSettings&)> edit;
        std::vector<uint8_t> image;
    };
    const Case cases[] = {
        {"DirectionMode",
         [](LightingSettings& l) {
             l.lighting1Mode[0] = 1;
             l.lighting1Speed[1] = 2;
         },
         {3, 1, 0x23, 1}},
        {"CycleSkipsBlackAndUnselected",
         [](LightingSettings& l) {
             l.lighting1Mode[0] = 2;
             l.lighting1ColorSelected[2] = {1, 1, 1, 0, 0, 0, 0};
             l.lighting1FixedColor[2][1] = 0;
         },
         {9, 2, 0x22, 2, 0xFF, 0, 0, 0, 0, 0xFF}},
        {"SteadySendsSlotZeroEvenUnselected",
         [](LightingSettings& l) {
             l.lighting1Mode[0] = 3;
             l.lighting1ColorSelected[3][0] = 0;
         },
         {5, 3, 0x42, 0xFF, 0x00, 0xFF}},
        {"FlowAlwaysTwentyThree",
         [](LightingSettings& l) {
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
    for (const Case& c : cases) {
        ProfileRecord p = defaults();
        c.edit(p.lighting);
        ImageBytes image{};
        BuildLightingImage(p, image);
        EXPECT_EQ(head(image, c.image.size()), c.image) << c.name;
        EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(c.image.size()),
                                image.end(), [](uint8_t b) { return b == 0; }))
            << c.name;
    }
}

TEST(DeviceImage, DpiAndSmallGroups) {
    ProfileRecord p = defaults();
    DpiTable table;
    BuildDpiTable(table, 0x3335);
    ImageBytes image{};
    BuildDpiImage(p, table, image);
    EXPECT_EQ(head(image, 18), (std::vector<uint8_t>{0x26, 0x3F, 7, 0, 11, 0, 15, 0, 24, 0, 49, 0,
                                                     0x9F, 0, 0, 0, 0, 0}));
    p.dpi.dpiEnableMask = 0xFF;
    p.dpi.currentDpiLevel = 7;
    p.dpi.dpiLevel[0] = 500; // beyond the 160 steps: the last step, never past the table
    BuildDpiImage(p, table, image);
    EXPECT_EQ(image[0], 0x88);
    EXPECT_EQ(image[2], 159);

    p.setKeyDebounce(300);
    BuildDebounceImage(p, image);
    EXPECT_EQ(image[0], 44);
    p.setLiftDetectionHeight(0);
    BuildLiftOffImage(p, image);
    EXPECT_EQ(image[0], 2);
    p.setLiftDetectionHeight(1);
    BuildLiftOffImage(p, image);
    EXPECT_EQ(image[0], 1);
    for (auto [index, interval] : {std::pair{0, 8}, {1, 4}, {2, 2}, {3, 1}, {9, 1}}) {
        p.pollingRate[0] = static_cast<uint8_t>(index);
        BuildPollingImage(p, image);
        EXPECT_EQ(image[0], interval);
    }
    BuildButtonsImage(p, image);
    EXPECT_EQ(image[2 + 9], 0x10); // device slot 3 carries button 4 (0x10 0x08)
    EXPECT_EQ(image[3 + 9], 0x08);
    EXPECT_EQ(image[3 + 12], 0x10); // slot 4 carries button 3 (0x10 0x10)
}
