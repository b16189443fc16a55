#include "desktop/LowBatteryWatch.h"

namespace varlo {

namespace {
constexpr int kLastWarning = 5;
// A discharging level this far above the threshold was charged in between (the charge was not
// seen: another computer, a charger, Varlo not running); readings never climb so far by
// themselves.
constexpr int kRechargedMargin = 10;
} // namespace

std::optional<int> LowBatteryWatch::OnStatus(int level, int chargeState) {
    if (chargeState != 0) {
        warned_ = 0; // charging: the next discharge warns again
        return std::nullopt;
    }
    if (threshold_ <= 0 || level < 0 || level > 100) {
        return std::nullopt;
    }
    if (level >= threshold_ + kRechargedMargin) {
        warned_ = 0;
        return std::nullopt;
    }
    if (warned_ == 0 && level <= threshold_) {
        warned_ = level <= kLastWarning || threshold_ <= kLastWarning ? 2 : 1;
        return level;
    }
    if (warned_ == 1 && level <= kLastWarning) {
        warned_ = 2;
        return level;
    }
    return std::nullopt;
}

} // namespace varlo
