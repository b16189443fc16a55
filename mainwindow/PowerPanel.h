// The left column's power panel: the power-saving dial with its caption, and the two sensor
// options beside it (lighting while moving, waking by motion).
#pragma once

#include "mainwindow/PageHost.h"

namespace varlo {

class PowerPanel : public Page {
public:
    using Page::Page;

    void CreateControls() override; // group 0: dial, caption, the two options
    void Refresh() override;
    void Collect() override;
};

} // namespace varlo
