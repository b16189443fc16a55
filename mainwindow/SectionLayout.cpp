#include "mainwindow/SectionLayout.h"

#include "mainwindow/WindowIds.h"

namespace varlo {

OpenSections AccordionRule(int header, OpenSections open) {
    auto closeAll = [&open](std::initializer_list<bool OpenSections::*> sections) {
        for (bool OpenSections::*section : sections) {
            open.*section = false;
        }
    };
    using S = OpenSections;
    const bool& self = header == ids::DpiHeader        ? open.dpi
                       : header == ids::LightingHeader ? open.lighting
                       : header == ids::PollingHeader  ? open.polling
                       : header == ids::LiftOffHeader  ? open.liftOff
                       : header == ids::DebounceHeader ? open.debounce
                                                       : open.pointer;
    if (!self) {
        return open; // closing a section closes nothing else
    }
    // The first of D, L, P, F that is open (the clicked header's own column is skipped) picks
    // the sections to close.
    switch (header) {
    case ids::DpiHeader:
        if (open.lighting) {
            closeAll({&S::polling, &S::liftOff, &S::debounce, &S::pointer});
        } else if (open.polling) {
            closeAll({&S::liftOff, &S::debounce, &S::pointer});
        } else if (open.liftOff) {
            closeAll({&S::debounce, &S::pointer});
        }
        break;
    case ids::LightingHeader:
        if (open.dpi) {
            closeAll({&S::polling, &S::liftOff, &S::debounce, &S::pointer});
        } else if (open.polling) {
            closeAll({&S::liftOff, &S::debounce, &S::pointer});
        } else if (open.liftOff) {
            closeAll({&S::debounce, &S::pointer});
        }
        break;
    case ids::PollingHeader:
        if (open.dpi) {
            closeAll({&S::lighting, &S::liftOff, &S::debounce, &S::pointer});
        } else if (open.lighting) {
            closeAll({&S::liftOff, &S::debounce, &S::pointer});
        } else if (open.liftOff) {
            closeAll({&S::debounce, &S::pointer});
        }
        break;
    case ids::LiftOffHeader:
        if (open.dpi) {
            closeAll({&S::lighting, &S::polling, &S::debounce, &S::pointer});
        } else if (open.lighting) {
            closeAll({&S::polling, &S::debounce, &S::pointer});
        } else if (open.polling) {
            closeAll({&S::debounce, &S::pointer});
        }
        break;
    case ids::DebounceHeader:
        if (open.dpi) {
            closeAll({&S::lighting, &S::polling, &S::liftOff, &S::pointer});
        } else if (open.lighting) {
            closeAll({&S::polling, &S::liftOff, &S::pointer});
        } else if (open.polling) {
            closeAll({&S::liftOff, &S::pointer});
        }
        break;
    default: // the Windows pointer header
        if (open.dpi) {
            closeAll({&S::lighting, &S::polling, &S::liftOff, &S::debounce});
        } else if (open.lighting) {
            closeAll({&S::polling, &S::liftOff, &S::debounce});
        } else if (open.polling) {
            closeAll({&S::liftOff, &S::debounce});
        }
        break;
    }
    return open;
}

SectionTops LayoutSectionTops(const OpenSections& open, bool liftOffAvailable) {
    SectionTops tops;
    const int dpi = open.dpi ? kDpiPanel : 0;
    const int lighting = open.lighting ? kLightingPanel : 0;
    const int polling = open.polling ? kPollingPanel : 0;
    tops.lightingHeader = 77 + dpi;
    tops.pollingHeader = 107 + dpi + lighting;
    tops.liftOffHeader = 137 + dpi + lighting + polling;
    tops.pointerHeader = (liftOffAvailable ? 167 : 137) + dpi + lighting + polling +
                         (open.liftOff ? kLiftOffPanel : 0) + (open.debounce ? kDebouncePanel : 0);
    return tops;
}

} // namespace varlo
