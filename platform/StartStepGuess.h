// The scale step a window starting now is likely to take, asked of the X server directly (its
// first screen and work area, QT_SCALE_FACTOR for Qt's ratio), before the application exists:
// the start-up decodes the pictures for that step on other cores. Only a guess (another
// screen, the desktop's own scale): the window decodes its own where it takes another step.
#pragma once

namespace varlo {

// 1 where there is no X display to ask.
double GuessStartStep(int designWidth, int designHeight);

} // namespace varlo
