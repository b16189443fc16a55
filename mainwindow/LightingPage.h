// The lighting section: the mode, and for the current mode its speed or brightness, its
// direction and its colour slots with the rule that keeps a mode's minimum of colours.
#pragma once

#include "mainwindow/PageHost.h"

namespace varlo {

class LightingPage : public Page {
public:
    using Page::Page;

    void CreateControls() override;
    void Refresh() override;
    void Collect() override;
    void Place() override;
    bool OnTimer(int id) override;

    // The brightness literal of a position ("25%" .. "100%").
    static QString BrightnessText(int position);

private:
    int Mode() const;
    void ApplyVisibility();
    void OpenModeMenu();
    void OnModeChosen(const MenuResult& chosen);
    // The speed or brightness slider moved (`released`: the value goes out now).
    void OnSlider(int id, int position, bool released);
    void ToggleSlot(int slot);
    void EditSlotColour(int slot);
};

} // namespace varlo
