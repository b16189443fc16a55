/*
 * Checks BuildDpiTable for each known sensor id: the step count, the DPI at an index and the step
 * code. It also checks that an unknown id fails without touching the table, and that an index past
 * the end reads the last step.
 */
#include <gtest/gtest.h>

#include "settings/DpiTable.h"

using namespace varlo;

TEST(DpiTable, StepsOfEverySensor) {
    struct Case {
        uint16_t sensor;
        uint32_t count;
        uint32_t index;
        int32_t dpi;
        uint16_t code;
    };
    // The code is not always the index: for 0x3212 it is one above (0 gives 1, 22 gives 23). The
    // 0x3212 steps also jump from 2400 to 3000 between indices 22 and 23.
    const Case cases[] = {
        {0x3104, 48, 40, 4500, 40},     {0x3104, 48, 41, 4800, 41},
        {0x3104, 48, 47, 8000, 47},     {0x3212, 42, 0, 200, 1},
        {0x3212, 42, 22, 2400, 23},     {0x3212, 42, 23, 3000, 24},
        {0x3325, 59, 58, 10000, 59},    {0x3327, 74, 73, 12400, 74},
        {0x3335, 160, 159, 16000, 159}, {0x3360, 121, 119, 12000, 119},
        {0x3360, 121, 120, 24000, 120}, {0x3370, 290, 199, 10000, 199},
        {0x3370, 290, 200, 10100, 200}, {0x3389, 160, 0, 100, 0},
        {0x3395, 520, 519, 26000, 519}, {0x3399, 400, 399, 20000, 399},
    };
    for (const Case& c : cases) {
        DpiTable table;
        ASSERT_TRUE(BuildDpiTable(table, c.sensor));
        EXPECT_EQ(table.dpiStepCount, c.count) << std::hex << c.sensor;
        EXPECT_EQ(table.dpiAt(c.index), c.dpi) << std::hex << c.sensor << " step " << c.index;
        EXPECT_EQ(table.stepCodeAt(c.index), c.code) << std::hex << c.sensor;
        EXPECT_EQ(table.liftOffSectionAvailable, 0);
    }
}

// A failed build leaves an empty table at count 0 with zero values, and leaves a built table at
// its 42 steps.
TEST(DpiTable, UnknownSensorKeepsThePreviousTable) {
    DpiTable table;
    EXPECT_FALSE(BuildDpiTable(table, 0x1234));
    EXPECT_EQ(table.dpiStepCount, 0U);
    EXPECT_EQ(table.stepValueAt(5), 0);
    ASSERT_TRUE(BuildDpiTable(table, 0x3212));
    EXPECT_FALSE(BuildDpiTable(table, 0x1234));
    EXPECT_EQ(table.dpiStepCount, 42U);
}

TEST(DpiTable, AnIndexBeyondTheStepsReadsTheLastStep) {
    DpiTable table;
    ASSERT_TRUE(BuildDpiTable(table, 0x3212));
    // With 42 steps, index 42 is one past the end; both it and 0xFFFF read step 41, which is 4800
    // with code 42.
    EXPECT_EQ(table.dpiAt(42), 4800);
    EXPECT_EQ(table.dpiAt(0xFFFF), 4800);
    EXPECT_EQ(table.stepCodeAt(600), 42);
}
