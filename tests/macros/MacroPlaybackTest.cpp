// What the mouse plays of a macro: which steps become commands, the waits the delays after each
// command add up to, and the steps the list marks (not played, a key left down).
#include <gtest/gtest.h>

#include "macros/MacroPlayback.h"
#include "macros/MacroStepText.h"

using namespace varlo;

namespace {

// Appends each step at index MacroActionNum, the current step count, so the macro holds the steps
// in the order given.
MacroKey macroOf(const std::vector<MacroAction>& steps) {
    MacroKey macro;
    for (MacroAction step : steps) {
        macro.InsertAction(macro.MacroActionNum, step);
    }
    return macro;
}
// A press step of the key: the second byte 0x00 marks a press, and up() sets 0x80 there for the
// release.
MacroAction down(uint8_t key) {
    return makeAction(key, 0x00, 0, 0);
}
MacroAction up(uint8_t key) {
    return makeAction(key, 0x80, 0, 0);
}
// A step of code `code` below 8 other than 3: a delay all the same.
MacroAction oddDelay(uint8_t code, uint32_t ms) {
    // Keeps every byte of makeDelay(ms) but the lowest, which becomes `code`, so the step carries
    // the same length under another code.
    return (makeDelay(ms) & ~MacroAction{0xFF}) | code;
}

// Takes only the play mark of each note, in step order, so a case can compare the whole list with
// one EXPECT_EQ.
std::vector<StepPlay> playsOf(const MacroPlayback& playback) {
    std::vector<StepPlay> plays;
    for (const StepNote& note : playback.steps) {
        plays.push_back(note.play);
    }
    return plays;
}

constexpr uint8_t A = 0x41;
constexpr uint8_t F13 = 0x7C;
using P = StepPlay;

} // namespace

TEST(MacroPlayback, StepsAndWaits) {
    // `commands` pairs each played command's step index with the wait summed from the delays that
    // follow it; `plays` holds one mark per step.
    struct Case {
        const char* name;
        std::vector<MacroAction> steps;
        std::vector<std::pair<uint32_t, uint32_t>> commands; // step, wait
        std::vector<StepPlay> plays;
    };
    // First case traced: the 500 at index 0 comes before any command, so it is BeforeFirst and
    // adds to no wait; the 100 and 200 after the press at index 1 sum to 300; the release at index
    // 4 has nothing after it, so its wait is 0. In the 3000 + 3000 case the command's wait keeps
    // the full 6000, though the note for that run says the mouse waits 4095.
    const Case cases[] = {
        {"delays after a command add up; one before the first is not played",
         {makeDelay(500), down(A), makeDelay(100), makeDelay(200), up(A)},
         {{1, 300}, {4, 0}},
         {P::BeforeFirst, P::Command, P::Wait, P::Wait, P::Command}},
        {"every code below 8 is a delay",
         {down(A), oddDelay(1, 40), oddDelay(5, 60), up(A), oddDelay(7, 10)},
         {{0, 100}, {3, 10}},
         {P::Command, P::Wait, P::Wait, P::Command, P::Wait}},
        {"keys without a code are skipped; the wait goes on",
         {down(A), makeDelay(100), down(F13), makeDelay(200), up(F13), up(A)},
         {{0, 300}, {5, 0}},
         {P::Command, P::Wait, P::NoDeviceCode, P::Wait, P::NoDeviceCode, P::Command}},
        {"the generic Shift and codes named Undefined are not played",
         {down(0x10), down(0x0E), down(0x3B), down(0xF0), down(A)},
         {{4, 0}},
         {P::NoDeviceCode, P::NoDeviceCode, P::NoDeviceCode, P::NoDeviceCode, P::Command}},
        {"a delay after a key that is not played, before any command",
         {down(F13), makeDelay(50), down(A)},
         {{2, 0}},
         {P::NoDeviceCode, P::BeforeFirst, P::Command}},
        {"a run longer than the mouse waits is listed whole",
         {down(A), makeDelay(3000), makeDelay(3000), up(A)},
         {{0, 6000}, {3, 0}},
         {P::Command, P::Wait, P::Wait, P::Command}},
        {"mouse buttons and movements are commands",
         {makeAction(0xE0, 0, 0, 0), makeAction(0xE5, 0, 0, 0xFD), makeAction(0xE0, 0x80, 0, 0)},
         {{0, 0}, {1, 0}, {2, 0}},
         {P::Command, P::Command, P::Command}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh macro built from its steps, so no case sees another's state.
        const MacroPlayback playback = PlaybackOf(macroOf(c.steps));
        std::vector<std::pair<uint32_t, uint32_t>> commands;
        // Flattens the commands into pairs so that vector equality checks the step indices, the
        // waits, the count and the order at once.
        for (const PlayedCommand& command : playback.commands) {
            commands.emplace_back(command.step, command.wait);
        }
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(playsOf(playback), c.plays);
    }
}

TEST(MacroPlayback, TheCommandLimitCutsTheRest) {
    MacroKey macro;
    // 170 presses, each followed by a 5 ms delay: press n (counting from 1) sits at step 2(n-1)
    // and its delay at 2n-1, giving 340 steps and 170 commands.
    for (uint32_t i = 0; i < 170; ++i) {
        // i % 20 cycles through twenty codes upward from A, so the codes stay within a byte.
        macro.InsertAction(macro.MacroActionNum, down(static_cast<uint8_t>(A + i % 20)));
        macro.InsertAction(macro.MacroActionNum, makeDelay(5));
    }
    // The count stops at MACRO_COMMAND_MAX even though 170 presses are stored.
    EXPECT_EQ(CommandCountOf(macro), MACRO_COMMAND_MAX);
    const MacroPlayback playback = PlaybackOf(macro);
    ASSERT_EQ(playback.commands.size(), MACRO_COMMAND_MAX);
    EXPECT_EQ(playback.commands.back().wait, 5U); // the delay after the 168th is waited
    // 2 * 167 + 1 is the delay after the 168th press, the last command kept, and it is still
    // played as a wait.
    EXPECT_EQ(playback.steps[2 * 167 + 1].play, StepPlay::Wait);
    // Every step from 2 * 168, the 169th press, up to the end is past the limit and counts as not
    // played.
    for (uint32_t i = 2 * 168; i < macro.MacroActionNum; ++i) {
        EXPECT_EQ(playback.steps[i].play, StepPlay::PastLimit) << i;
        EXPECT_FALSE(StepIsPlayed(playback.steps[i]));
    }
}

TEST(MacroPlayback, UnmatchedHalvesAreMarked) {
    // Step 0 presses A with no release; steps 2 and 3 are a matched pair of 0x42; step 4 releases
    // 0x43, which was never pressed; step 5 is F13, which has no device code.
    const MacroPlayback playback =
        PlaybackOf(macroOf({down(A), makeDelay(10), down(0x42), up(0x42), up(0x43), down(F13)}));
    EXPECT_EQ(playback.steps[0].pairing, StepPairing::NeverReleased);
    EXPECT_EQ(playback.steps[2].pairing, StepPairing::None);
    EXPECT_EQ(playback.steps[3].pairing, StepPairing::None);
    EXPECT_EQ(playback.steps[4].pairing, StepPairing::NeverPressed);
    // A step that is not played takes no part in pairing, so it gets no mark even though nothing
    // releases it.
    EXPECT_EQ(playback.steps[5].pairing, StepPairing::None); // not played at all
    EXPECT_TRUE(playback.anyUnmatched());
    EXPECT_EQ(StepNoteText(playback.steps[0], true), u"never released");
    EXPECT_EQ(StepNoteText(playback.steps[5], true), u"not played");
    // A press and its release match, so the macro has no unmatched halves.
    EXPECT_FALSE(PlaybackOf(macroOf({down(A), up(A)})).anyUnmatched());
    // A release cut off by the limit leaves its key down on the mouse.
    MacroKey cut;
    // MACRO_COMMAND_MAX - 1 movements fill every command slot but one, so the press of A at index
    // MACRO_COMMAND_MAX - 1 is the last command played and its release falls past the limit.
    for (uint32_t i = 0; i < MACRO_COMMAND_MAX - 1; ++i) {
        cut.InsertAction(cut.MacroActionNum, makeAction(0xE5, 0, 0, 1));
    }
    cut.InsertAction(cut.MacroActionNum, down(A));
    cut.InsertAction(cut.MacroActionNum, up(A));
    EXPECT_EQ(PlaybackOf(cut).steps[MACRO_COMMAND_MAX - 1].pairing, StepPairing::NeverReleased);
}

TEST(MacroPlayback, NotesSayWhatTheMouseDoes) {
    const MacroPlayback playback =
        PlaybackOf(macroOf({down(A), makeDelay(3000), makeDelay(3000), up(A), makeDelay(20)}));
    // Only the last delay of a run carries the note about the run's total.
    EXPECT_EQ(StepNoteText(playback.steps[1], true), u"");
    EXPECT_EQ(StepNoteText(playback.steps[2], true), u"waits 4095 in all");
    EXPECT_EQ(StepNoteText(playback.steps[4], true), u""); // one delay: as listed
    // A delay whose run is capped is still played; only its total is shortened.
    EXPECT_TRUE(StepIsPlayed(playback.steps[2]));
}
