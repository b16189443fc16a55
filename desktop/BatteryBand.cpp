/*
 * Maps a level to its band; out-of-range levels become 0 first, so they show as low (61 gives
 * full, 21 half).
 */
#include "desktop/BatteryBand.h"

namespace varlo {

BatteryBand BatteryBandOf(int percent) {
    if (percent < 0 || percent > 100) {
        percent = 0;
    }
    if (percent > kBatteryFullAbove) {
        return BatteryBand::Full;
    }
    return percent > kBatteryHalfAbove ? BatteryBand::Half : BatteryBand::Low;
}

} // namespace varlo
