#include <gtest/gtest.h>

#include "mainwindow/SectionLayout.h"
#include "mainwindow/WindowIds.h"

using namespace varlo;

namespace {
// Open flags written D L P F B W (1 open, 0 closed).
OpenSections flags(const char* text) {
    auto at = [text](int i) { return text[i] == '1'; };
    return {at(0), at(1), at(2), at(3), at(4), at(5)};
}

struct AccordionCase {
    int header;
    const char* before; // after the clicked header toggled itself
    const char* after;
};
} // namespace

// Every row and column of the rule: the first open of D, L, P, F (the header's own column
// skipped) picks what closes; closing a section closes nothing else.
TEST(SectionLayout, AccordionRuleTable) {
    using namespace ids;
    const AccordionCase cases[] = {
        {DpiHeader, "111111", "110000"},
        {DpiHeader, "101111", "101000"},
        {DpiHeader, "100111", "100100"},
        {DpiHeader, "100001", "100001"},
        {LightingHeader, "111111", "110000"},
        {LightingHeader, "011111", "011000"},
        {LightingHeader, "010111", "010100"},
        {LightingHeader, "010000", "010000"},
        {PollingHeader, "111111", "101000"},
        {PollingHeader, "011111", "011000"},
        {PollingHeader, "001111", "001100"},
        {PollingHeader, "001000", "001000"},
        {LiftOffHeader, "111111", "100100"},
        {LiftOffHeader, "011111", "010100"},
        {LiftOffHeader, "001111", "001100"},
        {LiftOffHeader, "000101", "000101"},
        {DebounceHeader, "111111", "100010"},
        {DebounceHeader, "011111", "010010"},
        {DebounceHeader, "001111", "001010"},
        {DebounceHeader, "000111", "000111"},
        {PointerHeader, "111111", "100001"},
        {PointerHeader, "011111", "010001"},
        {PointerHeader, "001111", "001001"},
        {PointerHeader, "000111", "000111"},
        // Closing (the header is now closed) closes nothing else.
        {DpiHeader, "011111", "011111"},
        {PollingHeader, "110111", "110111"},
        // Opening Polling with DPI and Lighting open closes Lighting.
        {PollingHeader, "111000", "101000"},
        // Opening DPI with Lift-off and Pointer open closes only Pointer and Debounce.
        {DpiHeader, "100101", "100100"},
    };
    for (const AccordionCase& c : cases) {
        EXPECT_EQ(AccordionRule(c.header, flags(c.before)), flags(c.after))
            << c.header << " " << c.before;
    }
    // At most two of the large sections stay open, whatever is clicked.
    for (int header : {DpiHeader, LightingHeader, PollingHeader}) {
        const OpenSections open = AccordionRule(header, flags("111000"));
        EXPECT_LE(int(open.dpi) + int(open.lighting) + int(open.polling), 2);
    }
}

TEST(SectionLayout, HeadersMoveByTheOpenSectionsAbove) {
    struct Case {
        const char* open;
        bool liftOff;
        SectionTops tops;
    };
    const Case cases[] = {
        {"110000", false, {273, 483, 513, 513}}, // the default: DPI and Lighting open
        {"000000", false, {77, 107, 137, 137}},  // all closed: Pointer at 137
        {"000000", true, {77, 107, 137, 167}},   // with lift-off: Pointer at 167
        {"101000", false, {273, 303, 513, 513}}, // Polling open below DPI
        {"011001", false, {77, 287, 497, 497}},
        {"000110", true, {77, 107, 137, 337}}, // lift-off and debounce push Pointer
    };
    for (const Case& c : cases) {
        const SectionTops tops = LayoutSectionTops(flags(c.open), c.liftOff);
        EXPECT_EQ(tops.lightingHeader, c.tops.lightingHeader) << c.open;
        EXPECT_EQ(tops.pollingHeader, c.tops.pollingHeader) << c.open;
        EXPECT_EQ(tops.liftOffHeader, c.tops.liftOffHeader) << c.open;
        EXPECT_EQ(tops.pointerHeader, c.tops.pointerHeader) << c.open;
    }
}
