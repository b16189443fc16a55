// When to warn of a low battery: once when a discharging mouse reaches the threshold, once more
// at 5 %, and not again until it has been charging (seen charging, or back well above the
// threshold: charged while nobody watched). The owner keeps warned() across starts.
#pragma once

#include <optional>

namespace varlo {

class LowBatteryWatch {
public:
    explicit LowBatteryWatch(int thresholdPercent = 15) : threshold_(thresholdPercent) {}
    void setThreshold(int percent) { threshold_ = percent; }
    int threshold() const { return threshold_; }
    // The warnings given in the discharge under way: 0, 1 (threshold) or 2 (5 %).
    int warned() const { return warned_; }
    void setWarned(int step) { warned_ = step < 0 ? 0 : step > 2 ? 2 : step; }

    // One status of the mouse (charge state 0 on battery, 1 charging, 2 charged); the level to
    // warn about, when a warning is due now.
    std::optional<int> OnStatus(int level, int chargeState);

private:
    int threshold_;
    int warned_ = 0; // warnings given in this discharge: 0, 1 (threshold) or 2 (5 %)
};

} // namespace varlo
