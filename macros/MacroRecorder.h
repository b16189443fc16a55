// Recording a macro from the keyboard capture's reports: presses and releases become key steps,
// the time between them delay steps; repeats of the same event are dropped.
#pragma once

#include <cstdint>

#include "macros/MacroKey.h"

namespace varlo {

constexpr uint32_t RECORD_DELAY_MAX = MACRO_DELAY_MAX;

class MacroRecorder {
public:
    // NotPlayable: a key the mouse has no code for (KeyPlays); not recorded, and the time
    // until the next recorded key counts from the key before it.
    enum class Outcome { Ignored, Recorded, Full, NotPlayable };

    // Earlier steps are discarded (the slots keep their bytes); the first report starts afresh.
    void Start(MacroKey& macro);
    // One report: wParam's low byte is the key, bit 31 of lParam the release, its low 31 bits the
    // time in milliseconds. Full means the report was not recorded and recording must stop.
    Outcome OnKey(MacroKey& macro, uint32_t wParam, uint32_t lParam, bool recordDelays);

    uint8_t lastCode = 0;
    uint32_t lastParam = 0;
};

} // namespace varlo
