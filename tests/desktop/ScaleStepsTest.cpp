// The window's scale on the screens people have: the largest step whose window fits the work
// area, Qt's own ratio counted once (never a doubling on top of it), and the first step on a
// screen too small for any.
#include <gtest/gtest.h>
#include <limits>

#include "desktop/ScaleSteps.h"

using namespace varlo;

TEST(ScaleSteps, TheLargestStepThatFitsTheWorkArea) {
    struct Case {
        const char* screen;
        int workWidth, workHeight; // logical pixels, panels excluded
        double ratio;              // Qt's device pixel ratio
        double total;              // the step chosen
    };
    const Case cases[] = {
        {"1366x768 laptop, no panel", 1366, 768, 1, 1},
        {"1366x768 with a 40-pixel panel (nothing fits: the first step)", 1366, 728, 1, 1},
        {"1600x900", 1600, 900, 1, 1},
        {"1920x1080 with a panel", 1920, 1040, 1, 1.25},
        {"1920x1080, QT_SCALE_FACTOR=1.5 (1280x720 logical)", 1280, 720, 1.5, 1.25},
        {"1920x1080, QT_SCALE_FACTOR=2 (960x540 logical)", 960, 540, 2, 1.25},
        {"2560x1440 (once 2254x1480, off the screen)", 2560, 1400, 1, 1.75},
        {"2560x1440 at 1.25 (2048x1152 logical)", 2048, 1120, 1.25, 1.75},
        {"2560x1600", 2560, 1600, 1, 2},
        {"3840x2160", 3840, 2120, 1, 2.5},
        {"3840x2160, QT_SCALE_FACTOR=1.5 (2560x1440 logical)", 2560, 1413, 1.5, 2.5},
        {"3840x2160 at 2 (1920x1080 logical)", 1920, 1050, 2, 2.5},
        {"5120x2880", 5120, 2840, 1, 3},
        {"7680x4320: no step past 3", 7680, 4320, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const ScaleChoice choice = ChooseScale(1127, 740, c.workWidth, c.workHeight, c.ratio);
        EXPECT_DOUBLE_EQ(choice.total, c.total);
        EXPECT_DOUBLE_EQ(choice.varlo * c.ratio, choice.total); // Qt's ratio counted once
        // The window fits wherever any step does.
        if (c.total > 1) {
            EXPECT_LE(static_cast<int>(1127 * choice.varlo), c.workWidth);
            EXPECT_LE(static_cast<int>(740 * choice.varlo), c.workHeight);
        }
    }
}

TEST(ScaleSteps, ANonsenseRatioCountsAsOne) {
    for (double ratio : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_DOUBLE_EQ(ChooseScale(1127, 740, 2560, 1600, ratio).total, 2);
    }
}
