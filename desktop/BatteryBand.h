// Which band of the battery legend (full, half, low) a level belongs to: the gauge fills in that
// band's colour, the colour of its legend dot.
#pragma once

namespace varlo {

enum class BatteryBand { Full, Half, Low };

// Above 60 %: full; 21 to 60 %: half; 20 % and below: low (the low-battery warning's own default
// lies in that band). Levels outside 0..100 count as 0.
inline constexpr int kBatteryHalfAbove = 20;
inline constexpr int kBatteryFullAbove = 60;
BatteryBand BatteryBandOf(int percent);

} // namespace varlo
