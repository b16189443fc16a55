// The row text and icon of one macro step, as the step list shows it.
#pragma once

#include <string>

#include "macros/MacroKey.h"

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

} // namespace varlo
