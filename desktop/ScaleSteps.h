// The window's scale on a screen: the largest of a few steps at which the whole window fits the
// screen's work area. The step is the total scale, in device pixels per design unit: Qt's own
// device pixel ratio (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, the desktop's scale) is part
// of it, counted once, and Varlo's own factor is what is left of the step after it.
#pragma once

#include <array>

namespace varlo {

inline constexpr std::array<double, 7> kScaleSteps = {1, 1.25, 1.5, 1.75, 2, 2.5, 3};

struct ScaleChoice {
    double total = 1; // device pixels per design unit (one of kScaleSteps)
    double varlo = 1; // Varlo's own factor: total over Qt's device pixel ratio
};

// `workWidth` and `workHeight` are the work area in Qt's logical pixels, `deviceRatio` Qt's
// ratio of device to logical pixels on that screen. Where not even the first step fits, the
// first step it is (the window manager keeps what it can on the screen).
ScaleChoice ChooseScale(int designWidth, int designHeight, int workWidth, int workHeight,
                        double deviceRatio);

} // namespace varlo
