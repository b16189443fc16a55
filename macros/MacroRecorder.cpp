/*
 * Appends each keyboard report to the macro as a key step. When delays are recorded, a delay of
 * the time since the last kept report goes before it. lastCode and lastParam carry that report
 * between calls, and Start resets them for a new recording.
 */
#include "macros/MacroRecorder.h"

#include <algorithm>

#include "macros/MacroPlayback.h"

namespace varlo {

void MacroRecorder::Start(MacroKey& macro) {
    lastCode = 0;
    lastParam = 0;
    macro.MacroActionNum = 0;
    macro.MacroCommandActionNum = 0;
}

MacroRecorder::Outcome MacroRecorder::OnKey(MacroKey& macro, uint32_t wParam, uint32_t lParam,
                                            bool recordDelays) {
    const auto code = static_cast<uint8_t>(wParam & 0xFF);
    if (code <= 7) {
        return Outcome::Ignored;
    }
    const bool release = (lParam & 0x80000000U) != 0;
    // Compared with the last report kept, including one that came back Full. A NotPlayable key
    // leaves the pair unchanged, so timing runs from the key before it.
    if (code == lastCode && release == ((lastParam & 0x80000000U) != 0)) {
        return Outcome::Ignored; // auto-repeat, or the same release twice
    }
    if (!KeyPlays(code)) {
        return Outcome::NotPlayable;
    }
    const MacroAction key = makeAction(code, release ? 0x80 : 0x00, 0, 0);
    Outcome outcome = Outcome::Recorded;
    // The first step gets no delay before it.
    if (macro.MacroActionNum == 0) {
        macro.InsertAction(0, key);
        macro.MacroCommandActionNum = 1;
    } else {
        const uint32_t needed = recordDelays ? 2 : 1;
        // The command limit, and the step limit that inserted delays can reach first.
        if (macro.MacroCommandActionNum >= MACRO_COMMAND_MAX ||
            macro.MacroActionNum + needed > MACRO_ACTION_MAX) {
            outcome = Outcome::Full;
        } else {
            ++macro.MacroCommandActionNum;
            if (recordDelays) {
                // Time stamps are 31 bits and wrap; unsigned arithmetic takes the wrap.
                const uint32_t elapsed =
                    ((lParam & 0x7FFFFFFFU) - (lastParam & 0x7FFFFFFFU)) & 0x7FFFFFFFU;
                macro.InsertAction(macro.MacroActionNum,
                                   makeDelay(std::min(elapsed, RECORD_DELAY_MAX)));
            }
            macro.InsertAction(macro.MacroActionNum, key);
        }
    }
    // Updated even on Full, so repeats of the refused report stay Ignored.
    lastCode = code;
    lastParam = lParam;
    return outcome;
}

} // namespace varlo
