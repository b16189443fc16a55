// When a low battery is told: once at the threshold, once more at 5 %, again only after a
// charge (seen, or a level well above the threshold); never with the warning off; the warnings
// already given carried over a restart.
#include <gtest/gtest.h>

#include "desktop/LowBatteryWatch.h"

using namespace varlo;

TEST(LowBatteryWatch, WarnsOncePerStepOfADischarge) {
    struct Case {
        const char* name;
        int threshold;
        std::vector<std::pair<int, int>> statuses; // level, charge state
        std::vector<int> warnings;                 // the levels told, in order
        int warnedBefore = 0;                      // kept from an earlier start
    };
    const Case cases[] = {
        {"down through both steps",
         15,
         {{40, 0}, {16, 0}, {15, 0}, {14, 0}, {6, 0}, {5, 0}, {4, 0}},
         {15, 5}},
        {"charged in between warns again", 15, {{15, 0}, {15, 1}, {20, 2}, {14, 0}}, {15, 14}},
        {"a jump straight to 3 % is one warning", 15, {{50, 0}, {3, 0}, {2, 0}}, {3}},
        {"a threshold at 5 % or below warns once", 5, {{6, 0}, {5, 0}, {1, 0}}, {5}},
        {"off", 0, {{10, 0}, {1, 0}}, {}},
        {"charging never warns", 15, {{10, 1}, {3, 2}}, {}},
        {"levels outside 0..100 are no level", 15, {{120, 0}, {-1, 0}}, {}},
        {"a level back just above the threshold is no charge",
         15,
         {{15, 0}, {24, 0}, {14, 0}},
         {15}},
        {"a level 10 above the threshold was charged unseen",
         15,
         {{15, 0}, {25, 0}, {14, 0}},
         {15, 14}},
        {"warned at the threshold before a restart", 15, {{10, 0}, {9, 0}, {5, 0}}, {5}, 1},
        {"warned at 5 % before a restart", 15, {{4, 0}, {3, 0}}, {}, 2},
        {"a restart while charging ends the discharge", 15, {{10, 1}, {10, 0}}, {10}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LowBatteryWatch watch(c.threshold);
        watch.setWarned(c.warnedBefore);
        std::vector<int> told;
        for (const auto& [level, charge] : c.statuses) {
            if (const auto warning = watch.OnStatus(level, charge)) {
                told.push_back(*warning);
            }
        }
        EXPECT_EQ(told, c.warnings);
    }
}
