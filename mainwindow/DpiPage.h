// The DPI section: which of the eight levels are enabled (six shown), each level's DPI as a bar
// over the sensor's steps and a number, its indicator colour, and which level is active.
#pragma once

#include "mainwindow/PageHost.h"

namespace varlo {

class DpiPage : public Page {
public:
    using Page::Page;

    void CreateControls() override;
    void Refresh() override;
    void Collect() override;

    // The sensor's step count reached the bars and sliders (after a sensor change).
    void SetStepRange();

    // One step of a level's DPI (the keyboard on its bar): the hidden slider's click.
    bool StepLevel(int level, int delta);

    static constexpr COLORREF kActiveNumber = 0x000066F5;

private:
    void EnableLevel(int level);
    void ChooseColour(int level);
    void TypeValue(int level);
    void SliderValue(int level, int step, bool dragging);

    int xDpi_ = 6; // 0..5, or 6 for any other value
};

} // namespace varlo
