#include "desktop/ScaleSteps.h"

#include <cmath>

namespace varlo {

ScaleChoice ChooseScale(int designWidth, int designHeight, int workWidth, int workHeight,
                        double deviceRatio) {
    if (!(deviceRatio > 0) || !std::isfinite(deviceRatio)) {
        deviceRatio = 1;
    }
    // The work area in device pixels, as the window's size in them is compared.
    const double areaWidth = workWidth * deviceRatio;
    const double areaHeight = workHeight * deviceRatio;
    ScaleChoice choice{kScaleSteps.front(), kScaleSteps.front() / deviceRatio};
    for (const double step : kScaleSteps) {
        // The window's logical size is truncated as every design coordinate is.
        const double varlo = step / deviceRatio;
        const double width = std::floor(designWidth * varlo) * deviceRatio;
        const double height = std::floor(designHeight * varlo) * deviceRatio;
        if (width <= areaWidth + 0.5 && height <= areaHeight + 0.5) {
            choice = {step, varlo};
        }
    }
    return choice;
}

} // namespace varlo
