// The ready-made insertions at each position with their limits, confirming and cancelling their
// editors, deleting steps, and the values of the step editors.
#include <gtest/gtest.h>

#include "macros/MacroStepEdit.h"

using namespace varlo;

namespace {

// The command count is set by hand after the steps are inserted, replacing whatever InsertAction
// counted, so a test can start near the command limit with only a few steps.
MacroKey macroOf(std::vector<MacroAction> steps, uint8_t commands) {
    MacroKey macro;
    for (MacroAction step : steps) {
        macro.InsertAction(macro.MacroActionNum, step);
    }
    macro.MacroCommandActionNum = commands;
    return macro;
}
std::vector<MacroAction> stepsOf(const MacroKey& macro) {
    return macro.StepsInUse();
}
// A and a are the press and release of 0x41, and D is a 20 ms delay; every insertion case starts
// from A, D, a.
const MacroAction A = makeAction(0x41, 0, 0, 0);
const MacroAction a = makeAction(0x41, 0x80, 0, 0);
const MacroAction D = makeDelay(20);

} // namespace

TEST(MacroStepEdit, InsertionsAtEachPlace) {
    struct Case {
        const char* name;
        InsertKind kind;
        int position;
        std::vector<MacroAction> after;
        int commandsAfter;
        // `edited` is the index of the step whose editor opens, -1 when none opens; `selected` is
        // the step selected afterwards.
        int edited;
        int selected;
    };
    // L and l are the halves that the left-click insertion adds, as the first case shows.
    const MacroAction L = makeAction(0xE0, 0, 0, 0);
    const MacroAction l = makeAction(0xE0, 0x80, 0, 0);
    // Traced: a left click at 0 puts press, 50 ms, release before A, D, a, so the commands go from
    // 2 to 4, no editor opens and the release at 2 is selected; a delay next to D inserts nothing
    // and edits D at index 1; a key at 1 inserts A, 50 ms, a at 1 to 3 and keeps the count at 2
    // until its editor confirms; position 99 is clamped to the end, 3.
    const Case cases[] = {
        {"left click at the start",
         InsertKind::LeftClick,
         0,
         {L, makeDelay(50), l, A, D, a},
         4,
         -1,
         2},
        {"middle click at the end",
         InsertKind::MiddleClick,
         3,
         {A, D, a, makeAction(0xE2, 0, 0, 0), makeDelay(50), makeAction(0xE2, 0x80, 0, 0)},
         4,
         -1,
         5},
        {"a delay after a key", InsertKind::Delay, 3, {A, D, a, makeDelay(100)}, 2, 3, 3},
        // Two delays side by side would be one wait: the neighbour is edited instead.
        {"a delay before a delay edits it", InsertKind::Delay, 1, {A, D, a}, 2, 1, 1},
        {"a delay after a delay edits it", InsertKind::Delay, 2, {A, D, a}, 2, 1, 1},
        {"a delay at the start", InsertKind::Delay, 0, {makeDelay(100), A, D, a}, 2, 0, 0},
        {"a key waits for its editor", InsertKind::Key, 1, {A, A, makeDelay(50), a, D, a}, 2, 1, 3},
        {"a move up", InsertKind::MoveUp, 3, {A, D, a, makeAction(0xE6, 0, 0, 0xFF)}, 2, 3, 3},
        {"past the end is the end",
         InsertKind::MoveRight,
         99,
         {A, D, a, makeAction(0xE5, 0, 0, 1)},
         2,
         3,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the same three-step macro with two commands.
        MacroKey macro = macroOf({A, D, a}, 2);
        const StepInsertion done = InsertSteps(macro, c.kind, c.position);
        EXPECT_FALSE(done.refused);
        EXPECT_EQ(stepsOf(macro), c.after);
        EXPECT_EQ(macro.MacroCommandActionNum, c.commandsAfter);
        EXPECT_EQ(done.edited, c.edited);
        EXPECT_EQ(done.selectAfter, c.selected);
        // Cancelling the editor leaves the macro as it was.
        UndoInsertion(macro, done);
        // The check is skipped for the two clicks, which open no editor (`edited` is -1).
        if (c.kind != InsertKind::LeftClick && c.kind != InsertKind::MiddleClick) {
            EXPECT_EQ(stepsOf(macro), (std::vector<MacroAction>{A, D, a}));
        }
    }
    // A confirmed key takes the chosen key for press and release and counts two commands.
    MacroKey macro = macroOf({}, 0);
    const StepInsertion key = InsertSteps(macro, InsertKind::Key, 0);
    // Confirming writes 0x5A into both halves that the Key insertion added and only then counts
    // them, moving the count from 0 to 2.
    ConfirmInsertion(macro, InsertKind::Key, key, 0x5A);
    EXPECT_EQ(stepsOf(macro), (std::vector<MacroAction>{makeAction(0x5A, 0, 0, 0), makeDelay(50),
                                                        makeAction(0x5A, 0x80, 0, 0)}));
    EXPECT_EQ(macro.MacroCommandActionNum, 2);
}

TEST(MacroStepEdit, NoInsertionPassesTheLimits) {
    // With 167 commands, a click or a key would add two and pass the limit, while a move adds one
    // and reaches it exactly.
    MacroKey nearCommands = macroOf({A}, 167);
    EXPECT_TRUE(InsertSteps(nearCommands, InsertKind::LeftClick, 0).refused); // 167 + 2
    EXPECT_TRUE(InsertSteps(nearCommands, InsertKind::Key, 0).refused);
    EXPECT_FALSE(InsertSteps(nearCommands, InsertKind::MoveDown, 0).refused); // 167 + 1 on OK
    // At the full count even a single command is refused, but a delay still fits.
    MacroKey full = macroOf({A}, 168);
    EXPECT_TRUE(InsertSteps(full, InsertKind::MoveDown, 0).refused);
    EXPECT_FALSE(InsertSteps(full, InsertKind::Delay, 1).refused); // delays count no command

    MacroKey manySteps = macroOf({}, 1);
    // Steps are filled until exactly two slots are free.
    while (manySteps.MacroActionNum < MACRO_ACTION_MAX - 2) {
        manySteps.InsertAction(manySteps.MacroActionNum, A);
    }
    // A right click needs three steps, press, delay and release, so it is refused as a whole
    // rather than stored in part.
    EXPECT_TRUE(InsertSteps(manySteps, InsertKind::RightClick, 0).refused); // 3 steps, 2 room
    // A delay takes one slot, leaving one; the move then takes the last, so the macro is full.
    EXPECT_FALSE(InsertSteps(manySteps, InsertKind::Delay, 0).refused);
    EXPECT_FALSE(InsertSteps(manySteps, InsertKind::MoveLeft, 0).refused);
    EXPECT_EQ(manySteps.MacroActionNum, MACRO_ACTION_MAX);
    // With no room left the delay is refused and the step count is unchanged.
    EXPECT_TRUE(InsertSteps(manySteps, InsertKind::Delay, 0).refused);
    EXPECT_EQ(manySteps.MacroActionNum, MACRO_ACTION_MAX);
}

TEST(MacroStepEdit, DeletingAStepMovesTheSelectionUpOnlyFromTheEnd) {
    MacroKey macro = macroOf({A, D, a}, 2);
    // Deleting the press at 0 leaves its release in place; the selection stays at 0 and the count
    // drops by one.
    EXPECT_EQ(DeleteStep(macro, 0), 0); // a pressed step: its release stays, one command less
    EXPECT_EQ(stepsOf(macro), (std::vector<MacroAction>{D, a}));
    EXPECT_EQ(macro.MacroCommandActionNum, 1);
    // Index 1 was the last step, so the selection moves up to 0; deleting the release also takes
    // the count to 0.
    EXPECT_EQ(DeleteStep(macro, 1), 0); // the last one: the selection moves up
    EXPECT_EQ(DeleteStep(macro, 0), 0); // a delay: the count stays
    EXPECT_EQ(macro.MacroCommandActionNum, 0);
    // Deleting from an empty macro still returns 0 and changes nothing.
    EXPECT_EQ(DeleteStep(macro, 0), 0); // nothing left: nothing happens
    EXPECT_EQ(macro.MacroActionNum, 0U);
}

TEST(MacroStepEdit, EditorValues) {
    // Delays: never longer than the mouse waits (4095 ms), and said when a number was.
    const std::tuple<const char16_t*, MacroAction, bool> delays[] = {
        {u"0", makeDelay(0), false},          {u"-5", makeDelay(0), false},
        {u"250ms", makeDelay(250), false},    {u"4095", makeDelay(4095), false},
        {u"4096", makeDelay(4095), true},     {u"20000", makeDelay(4095), true},
        {u"20000000", makeDelay(4095), true}, {u"99999999999999999999999", makeDelay(4095), true},
    };
    // Worked values: "-5" gives 0 and is not flagged; "250ms" reads its leading number; from 4096
    // upward the delay is capped at 4095 and flagged, even for a number too large for any integer
    // type.
    for (const auto& [text, step, tooLong] : delays) {
        EXPECT_EQ(DelayStepOfText(text), step);
        EXPECT_EQ(DelayTextTooLong(text), tooLong);
    }
    // Left and up store the amount negated in a signed byte: 3 to the left is 0xFD, that is -3;
    // 500 is clamped to 127; "0" up and an empty text both give an amount of 1.
    const std::tuple<InsertKind, const char16_t*, MacroAction> moves[] = {
        {InsertKind::MoveLeft, u"3", makeAction(0xE5, 0, 0, 0xFD)},
        {InsertKind::MoveRight, u"500", makeAction(0xE5, 0, 0, 127)},
        {InsertKind::MoveUp, u"0", makeAction(0xE6, 0, 0, 0xFF)},
        {InsertKind::MoveDown, u"", makeAction(0xE6, 0, 0, 1)},
    };
    for (const auto& [kind, text, step] : moves) {
        EXPECT_EQ(MovementStepOfText(kind, text), step);
    }
    // MovementAmountOf reads the amount back as a positive number, undoing the negation for left.
    EXPECT_EQ(MovementAmountOf(InsertKind::MoveLeft, makeAction(0xE5, 0, 0, 0xFD)), 3);
    EXPECT_EQ(MovementAmountOf(InsertKind::MoveDown, makeAction(0xE6, 0, 0, 9)), 9);
}

TEST(MacroStepEdit, DeletingBetweenTwoDelaysLeavesOneWait) {
    const MacroAction B = makeAction(0x42, 0, 0, 0);
    struct Case {
        const char* name;
        std::vector<MacroAction> before;
        int deleted;
        std::vector<MacroAction> after;
        int selected;
        int commands;
    };
    // Traced: deleting B between 100 and 200 leaves one 300 ms delay, which is selected at 1; 4000
    // + 200 is capped at MACRO_DELAY_MAX; the expected count is the number of command steps left,
    // so in the third case it is 1 even though macroOf set 3 for a macro holding two commands.
    const Case cases[] = {
        {"a key between two delays",
         {A, makeDelay(100), B, makeDelay(200), a},
         2,
         {A, makeDelay(300), a},
         1,
         2},
        {"the sum is what the mouse waits",
         {A, makeDelay(4000), B, makeDelay(200), a},
         2,
         {A, makeDelay(MACRO_DELAY_MAX), a},
         1,
         2},
        {"a key after a delay, at the end", {A, makeDelay(100), B}, 2, {A, makeDelay(100)}, 1, 1},
        {"the first key: the delay after it stays first",
         {B, makeDelay(100), A, a},
         0,
         {makeDelay(100), A, a},
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // macroOf sets the count to 3 in every case, whatever the steps hold.
        MacroKey macro = macroOf(c.before, 3);
        EXPECT_EQ(DeleteStep(macro, c.deleted), c.selected);
        EXPECT_EQ(stepsOf(macro), c.after);
        EXPECT_EQ(macro.MacroCommandActionNum, c.commands);
    }
}

TEST(MacroStepEdit, AKeyEditChangesItsOtherHalf) {
    const MacroAction S = makeAction(0xA0, 0, 0, 0); // Shift_L
    const MacroAction s = makeAction(0xA0, 0x80, 0, 0);
    const MacroAction H = makeAction(0x48, 0, 0, 0);
    const MacroAction h = makeAction(0x48, 0x80, 0, 0);
    const MacroAction B = makeAction(0x42, 0, 0, 0);
    const MacroAction b = makeAction(0x42, 0x80, 0, 0);
    // "h", then Shift+A: the A pressed inside the Shift becomes B, and so does its release.
    MacroKey macro = macroOf({H, D, h, S, D, A, D, a, D, s}, 5);
    EXPECT_EQ(ChangeStepKey(macro, 5, 0x42), 7);
    EXPECT_EQ(stepsOf(macro), (std::vector<MacroAction>{H, D, h, S, D, B, D, b, D, s}));
    // From the release, the press before it follows; nested presses pair innermost first.
    MacroKey nested = macroOf({A, A, a, a}, 4);
    // The release at 2 pairs with the press at 1, the innermost, so that press changes and 1 is
    // returned; the outer A at 0 and its release at 3 stay.
    EXPECT_EQ(ChangeStepKey(nested, 2, 0x42), 1);
    EXPECT_EQ(stepsOf(nested), (std::vector<MacroAction>{A, B, b, a}));
    // A half without its partner changes alone.
    MacroKey alone = macroOf({A, D}, 1);
    // With no partner the single half changes and -1 is returned.
    EXPECT_EQ(ChangeStepKey(alone, 0, 0x42), -1);
    EXPECT_EQ(stepsOf(alone), (std::vector<MacroAction>{B, D}));
    // A key the mouse has no code for changes nothing.
    for (uint8_t unplayable : {0x7C, 0x10, 0x0E, 0xF0}) {
        // An unplayable key returns -2 and leaves the step as it was.
        EXPECT_EQ(ChangeStepKey(macro, 5, unplayable), -2) << int{unplayable};
    }
    // Byte 0 of step 5 is still 0x42 after the four refused changes.
    EXPECT_EQ(actionByte(macro.GetAction(5), 0), 0x42);
}
