/*
 * Checks a macro's fixed array of step slots and the texts shown for its steps. InsertAction and
 * DeleteAction shift slots and keep MacroActionNum as the count of steps in use. Slots past that
 * count stay stored; operator==, StepsInUse and StoredSlots show which slots count. DescribeAction
 * turns one step into a text and an icon. DescribeStoredStep does the same but also says how long
 * the mouse waits on a long delay.
 */
#include <gtest/gtest.h>

#include "macros/MacroKey.h"
#include "macros/MacroStepText.h"

using namespace varlo;

TEST(MacroKey, InsertShiftsAndStopsWhenFull) {
    MacroKey macro;
    EXPECT_TRUE(macro.InsertAction(5, 0x11)); // limited to the end
    EXPECT_TRUE(macro.InsertAction(0, 0x22));
    EXPECT_EQ(macro.MacroActionNum, 2U);
    EXPECT_EQ(macro.GetAction(0), 0x22U);
    EXPECT_EQ(macro.GetAction(1), 0x11U);
    EXPECT_EQ(macro.GetAction(400), 0x22U); // past the end reads slot 0
    // Inserting at the current count appends, so after this loop MacroActionNum equals
    // MACRO_ACTION_MAX and no slot is free.
    for (uint32_t i = 2; i < MACRO_ACTION_MAX; ++i) {
        ASSERT_TRUE(macro.InsertAction(i, i));
    }
    // The snapshot lets operator== prove that the refused insert left every slot unchanged, not
    // only that it returned false.
    const MacroKey full = macro;
    EXPECT_FALSE(macro.InsertAction(0, 0x99));
    EXPECT_EQ(macro, full);
    EXPECT_FALSE(macro.SetAction(MACRO_ACTION_MAX, 1));
}

TEST(MacroKey, DeleteMovesLaterStepsUpAndClearsTheLastSlot) {
    MacroKey macro;
    macro.SetAction(MACRO_ACTION_MAX - 1, 0xAB); // beyond the count, still stored
    macro.InsertAction(0, 1);
    macro.InsertAction(1, 2);
    macro.InsertAction(2, 3);
    // With three steps, index 3 names no step, so the delete is refused before anything moves.
    EXPECT_FALSE(macro.DeleteAction(3));
    EXPECT_TRUE(macro.DeleteAction(0));
    EXPECT_EQ(macro.MacroActionNum, 2U);
    EXPECT_EQ(macro.GetAction(0), 2U);
    EXPECT_EQ(macro.GetAction(1), 3U);
    EXPECT_EQ(macro.GetAction(MACRO_ACTION_MAX - 1), 0U);
}

// However a macro came to its slots, it is the same macro: a button compares its copy with the
// library's, and a full macro still drops its last slot when one more is inserted.
TEST(MacroKey, TheSameSlotsAreTheSameMacroWhateverMadeThem) {
    MacroKey built;
    built.InsertAction(0, 7);
    built.InsertAction(1, 0);
    built.InsertAction(2, 9);
    built.SetAction(40, 5);
    built.SetAction(40, 0); // a slot set back to 0 holds nothing
    ASSERT_TRUE(built.DeleteAction(2));
    MacroKey direct;
    direct.InsertAction(0, 7);
    direct.InsertAction(1, 0);
    EXPECT_EQ(built, direct);
    // StepsInUse gives the first MacroActionNum slots, the 0 step included. StoredSlots stops at
    // the last nonzero slot, so the 0 at index 1 is trimmed and {7} remains.
    EXPECT_EQ(built.StepsInUse(), (std::vector<MacroAction>{7, 0}));
    EXPECT_EQ(built.StoredSlots(), (std::vector<MacroAction>{7}));

    MacroKey copy;
    copy.CopyFrom(built);
    EXPECT_EQ(copy.StepsInUse(), built.StepsInUse());

    MacroKey tail;
    tail.SetAction(MACRO_ACTION_MAX - 1, 0xAB);
    tail.SetAction(MACRO_ACTION_MAX - 2, 0xCD);
    ASSERT_TRUE(tail.InsertAction(0, 1)); // the last slot falls off, the one before moves up
    EXPECT_EQ(tail.GetAction(MACRO_ACTION_MAX - 1), 0xCDU);
    // The last slot is nonzero, so StoredSlots keeps all MACRO_ACTION_MAX slots even though the
    // count is 1.
    EXPECT_EQ(tail.StoredSlots().size(), MACRO_ACTION_MAX);
}

TEST(DescribeAction, TextsAndIcons) {
    struct Case {
        MacroAction step;
        std::u16string text;
        StepIcon icon;
    };
    // For delays the last three bytes form one 24-bit value: 0x32 gives 50, and 0x01 0x00 0x00
    // gives 65536. For moves and the wheel the last byte is signed: 0xFF is -1 (Left 1), 0x80 is
    // -128 (Up 128) and 0xFE is -2 (Wheel Up 2).
    const Case cases[] = {
        {makeAction(0x03, 0, 0, 0x32), u"50ms", StepIcon::Delay},
        {makeAction(0x05, 0x01, 0x00, 0x00), u"65536ms", StepIcon::Delay},
        {makeAction(0xE5, 0, 0, 0xFF), u"Move Left 1", StepIcon::Pressed},
        {makeAction(0xE5, 0, 0, 0x7F), u"Move Right 127", StepIcon::Pressed},
        {makeAction(0xE6, 0, 0, 0x01), u"Move Down 1", StepIcon::Pressed},
        {makeAction(0xE6, 0, 0, 0x80), u"Move Up 128", StepIcon::Pressed},
        {makeAction(0xE7, 0, 0, 0xFE), u"Wheel Up 2", StepIcon::Pressed},
        {makeAction(0xE0, 0x80, 0, 0), u"L Key", StepIcon::Released},
        {makeAction(0x41, 0x00, 0, 0), u"A", StepIcon::Pressed},
    };
    for (const Case& c : cases) {
        StepDescription d = DescribeAction(c.step);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.icon, c.icon);
    }
}

TEST(DescribeStoredStep, AStoredDelayAndWhatTheMouseWaits) {
    const std::u16string vietnamese = u"%1 ms (chu\u1ED9t ch\u1EC9 ch\u1EDD %2)";
    struct Case {
        MacroAction step;
        std::u16string_view longDelay; // texts::LongDelay
        std::u16string shown;
    };
    // Up to 4095 a delay shows as plain milliseconds. From 4096 the longDelay template fills %1
    // with the stored value and %2 with 4095. An empty template falls back to the English wording.
    // In 0x05 0x00 0x0F 0xFF the last three bytes hold 4095, so that step stays plain.
    const Case cases[] = {
        {makeDelay(4095), u"", u"4095ms"},
        {makeDelay(0), u"", u"0ms"},
        {makeDelay(4096), u"", u"4096 ms (the mouse waits 4095)"},
        {makeDelay(70000), u"%1 ms (the mouse waits %2)", u"70000 ms (the mouse waits 4095)"},
        {makeDelay(16777215), vietnamese, u"16777215 ms (chu\u1ED9t ch\u1EC9 ch\u1EDD 4095)"},
        // Every code below 8 is a delay the upload folds into the wait before it.
        {makeAction(0x05, 0x01, 0x00, 0x00), u"", u"65536 ms (the mouse waits 4095)"},
        {makeAction(0x05, 0x00, 0x0F, 0xFF), u"", u"4095ms"},
        {makeAction(0x41, 0, 0, 0), u"", u"A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeStoredStep(c.step, c.longDelay).text, c.shown);
        // The icon does not depend on the long-delay text: it is always the one DescribeAction
        // gives.
        EXPECT_EQ(DescribeStoredStep(c.step, c.longDelay).icon, DescribeAction(c.step).icon);
    }
}
