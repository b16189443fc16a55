// Recording from capture reports: what steps a sequence of presses and releases gives, with and
// without delays, through auto-repeat, a wrapping time stamp and the limits.
#include <gtest/gtest.h>

#include "macros/MacroRecorder.h"

using namespace varlo;

namespace {

// One capture event: a key code, whether it is a release, and a time stamp in milliseconds.
struct Event {
    uint8_t key;
    bool release;
    uint32_t ms;
};

// Packs the release flag into bit 31 and the stamp into the low 31 bits, so a stamp above
// 0x7FFFFFFF loses its top bit.
uint32_t paramOf(const Event& e) {
    return (e.release ? 0x80000000U : 0U) | (e.ms & 0x7FFFFFFFU);
}

// Runs the events through a recorder started on a fresh macro and returns only the steps in use;
// `out`, when given, receives a copy of the whole macro so a test can check its counts.
std::vector<MacroAction> record(const std::vector<Event>& events, bool delays,
                                MacroKey* out = nullptr) {
    MacroKey macro;
    MacroRecorder recorder;
    recorder.Start(macro);
    for (const Event& e : events) {
        recorder.OnKey(macro, e.key, paramOf(e), delays);
    }
    if (out != nullptr) {
        *out = macro;
    }
    // Only the first MacroActionNum entries of `steps` are in use; the rest are not compared.
    return {macro.steps.begin(), macro.steps.begin() + macro.MacroActionNum};
}

MacroAction down(uint8_t key) {
    return makeAction(key, 0x00, 0, 0);
}
MacroAction up(uint8_t key) {
    return makeAction(key, 0x80, 0, 0);
}

} // namespace

TEST(MacroRecorder, SequencesGiveTheirSteps) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool delays;
        std::vector<MacroAction> steps;
    };
    // Worked values: 1300 - 1000 = 300, which is 0x012C and appears as the delay step's last two
    // bytes, 0x01 and 0x2C; the pause of 9000 is capped at 4095; in the wrap case 0x00000010 -
    // 0x7FFFFFF0 taken modulo 2^31 is 0x20; the 0x05 press gives no step, and the repeated release
    // of 0x41 gives one.
    const Case cases[] = {
        {"a press and release 300 ms apart",
         {{0x41, false, 1000}, {0x41, true, 1300}},
         true,
         {down(0x41), makeAction(3, 0x00, 0x01, 0x2C), up(0x41)}},
        {"without delays",
         {{0x41, false, 1000}, {0x41, true, 1300}},
         false,
         {down(0x41), up(0x41)}},
        {"auto-repeat keeps the first press",
         {{0x41, false, 0}, {0x41, false, 30}, {0x41, false, 60}, {0x41, true, 90}},
         false,
         {down(0x41), up(0x41)}},
        {"codes up to 7 are no keys", {{0x05, false, 0}, {0x42, false, 10}}, false, {down(0x42)}},
        {"a long pause is 4095 ms",
         {{0x41, false, 0}, {0x41, true, 9000}},
         true,
         {down(0x41), makeDelay(4095), up(0x41)}},
        {"the 31-bit time stamp wraps",
         {{0x41, false, 0x7FFFFFF0U}, {0x41, true, 0x00000010U}},
         true,
         {down(0x41), makeDelay(0x20), up(0x41)}},
        {"a release of the same key twice is one",
         {{0x41, false, 0}, {0x41, true, 5}, {0x41, true, 9}, {0x42, false, 12}},
         false,
         {down(0x41), up(0x41), down(0x42)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(record(c.events, c.delays), c.steps);
    }
    MacroKey macro;
    // The same press and release, recorded with delays, give three steps but two commands: the
    // delay is not counted as a command.
    record({{0x41, false, 1000}, {0x41, true, 1300}}, true, &macro);
    EXPECT_EQ(macro.MacroCommandActionNum, 2);
}

TEST(MacroRecorder, TheCommandAndStepLimitsStopRecording) {
    MacroKey macro;
    MacroRecorder recorder;
    recorder.Start(macro);
    int recorded = 0;
    MacroRecorder::Outcome last = MacroRecorder::Outcome::Recorded;
    // Presses and releases alternate on codes rising from 0x41 (i / 2 picks the code), 10 ms
    // apart, until the recorder answers Full.
    for (uint32_t i = 0; i < 200 && last != MacroRecorder::Outcome::Full; ++i) {
        // The key field of the Event is 0 here because paramOf reads only the release flag and the
        // stamp; the key goes to OnKey separately.
        last = recorder.OnKey(macro, 0x41 + (i / 2) % 20, paramOf({0, (i % 2) != 0, i * 10}), true);
        recorded += last == MacroRecorder::Outcome::Recorded ? 1 : 0;
    }
    // 168 commands with a 10 ms delay before each one after the first give 168 + 167 = 335 steps.
    EXPECT_EQ(recorded, 168); // the 168th is stored, the 169th stops
    EXPECT_EQ(macro.MacroCommandActionNum, 168);
    EXPECT_EQ(macro.MacroActionNum, 335U);

    // Delays inserted by hand reach the step limit before the command limit.
    MacroKey filled;
    // Start is called again on a fresh macro, so the same recorder is reused for the second part.
    recorder.Start(filled);
    recorder.OnKey(filled, 0x41, 0, true);
    // One-millisecond delays fill the macro until exactly one step of room is left.
    while (filled.MacroActionNum < MACRO_ACTION_MAX - 1) {
        filled.InsertAction(filled.MacroActionNum, makeDelay(1));
    }
    // With delays on and one step of room, the release is refused as Full and nothing is stored,
    // as the next line checks.
    EXPECT_EQ(recorder.OnKey(filled, 0x41, 0x80000000U, true), MacroRecorder::Outcome::Full);
    EXPECT_EQ(filled.MacroActionNum, MACRO_ACTION_MAX - 1);
    // With delays off, the press needs one step, so it takes the last slot and the macro is then
    // full.
    EXPECT_EQ(recorder.OnKey(filled, 0x42, 5, false), MacroRecorder::Outcome::Recorded);
    EXPECT_EQ(filled.MacroActionNum, MACRO_ACTION_MAX);
    // No room is left, so even the release of 0x42 is refused.
    EXPECT_EQ(recorder.OnKey(filled, 0x42, 0x80000006U, false), MacroRecorder::Outcome::Full);
}

TEST(MacroRecorder, KeysTheMouseCannotPlayAreLeftOut) {
    MacroKey macro;
    MacroRecorder recorder;
    recorder.Start(macro);
    // F13, the generic Shift and a code named "Undefined" have no key the mouse would play.
    EXPECT_EQ(recorder.OnKey(macro, 0x41, paramOf({0, false, 100}), true),
              MacroRecorder::Outcome::Recorded);
    // Each unplayable key is refused for both its press and its release, and neither adds a step.
    for (uint8_t key : {0x7C, 0x10, 0x0E}) {
        EXPECT_EQ(recorder.OnKey(macro, key, paramOf({0, false, 150}), true),
                  MacroRecorder::Outcome::NotPlayable)
            << int{key};
        EXPECT_EQ(recorder.OnKey(macro, key, paramOf({0, true, 180}), true),
                  MacroRecorder::Outcome::NotPlayable);
    }
    // The release at 400 comes 300 ms after the press at 100, and that whole span becomes one
    // delay step despite the keys skipped in between.
    EXPECT_EQ(recorder.OnKey(macro, 0x41, paramOf({0, true, 400}), true),
              MacroRecorder::Outcome::Recorded);
    // The time they took belongs to the wait between the keys around them.
    EXPECT_EQ(
        std::vector<MacroAction>(macro.steps.begin(), macro.steps.begin() + macro.MacroActionNum),
        (std::vector<MacroAction>{down(0x41), makeDelay(300), up(0x41)}));
    // Only the press and release of 0x41 count as commands.
    EXPECT_EQ(macro.MacroCommandActionNum, 2);
}
