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

} // namespace varlo
