// The right column's sections that are neither DPI nor lighting: the polling-rate dial, the
// lift-off and debounce sections, the Windows pointer section; and the left column's battery
// display.
#pragma once

#include "mainwindow/PageHost.h"

namespace varlo {

class PerformancePage : public Page {
public:
    using Page::Page;

    // Group 0: the battery gauge, its text and legend.
    void CreateBatteryDisplay();
    void CreateControls() override; // pointer (3), polling (4), lift-off (5), debounce (6)
    void Refresh() override;
    void Collect() override;
    void Place() override;

    // False when the gauge already shows this (nothing repaints).
    bool ShowBattery(int level, int chargeState, int animationStep);
    // Where "open the system's mouse settings" goes; tests replace it.
    std::function<bool(QString* tried)> openMouseSettings;

private:
    struct BatteryShown {
        int level = -1;
        int chargeState = -1;
        int animationStep = -1;
        bool operator==(const BatteryShown&) const = default;
    };
    BatteryShown batteryShown_;

    void PollingFromDial();
    void OpenPollingMenu();
    // A slider of the pointer or debounce section moved (`released`: the value goes out now).
    void OnSlider(int id, int position, bool released);
    void OnRateChosen(const MenuResult& chosen);
    void SliderText(int valueId, int position, const QString& suffix = QString(), int factor = 1,
                    int offset = 1);
};

} // namespace varlo
