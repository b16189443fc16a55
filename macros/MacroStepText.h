// The row text and icon of one macro step, as the step list shows it, and what the mouse makes
// of the step when it plays it differently from how it reads.
#pragma once

#include <string>

#include "macros/MacroKey.h"
#include "macros/MacroPlayback.h"

namespace varlo {

enum class StepIcon { Delay, Pressed, Released };

struct StepDescription {
    std::u16string text;
    StepIcon icon = StepIcon::Delay;
};

StepDescription DescribeAction(MacroAction step);

// A row of the step list and of `varloctl macro show`: as DescribeAction, but a delay the mouse
// waits less than the step holds shows both in `longDelay` (%1 the stored milliseconds, %2 what
// the mouse waits; the English text when empty): "70000 ms (the mouse waits 4095)".
StepDescription DescribeStoredStep(MacroAction step, std::u16string_view longDelay);
// What the mouse makes of a step, when it is not simply played as listed: not played at all, a
// key left down or released without a press, a run of delays longer than the mouse waits.
// Empty otherwise. `brief` gives the few words the step list has room for; otherwise a sentence
// that says why.
std::u16string StepNoteText(const StepNote& note, bool brief);
// The step is not played at all (the list dims it).
bool StepIsPlayed(const StepNote& note);

} // namespace varlo
