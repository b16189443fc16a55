#include "mainwindow/SectionLayout.h"

#include <algorithm>
#include <array>

#include "mainwindow/WindowIds.h"

namespace varlo {

OpenSections AccordionRule(int header, OpenSections open) {
    // Top to bottom; the first four are the ones whose state picks what closes.
    constexpr std::array<bool OpenSections::*, 6> kOrder{
        &OpenSections::dpi,     &OpenSections::lighting, &OpenSections::polling,
        &OpenSections::liftOff, &OpenSections::debounce, &OpenSections::pointer};
    constexpr std::array<int, 5> kHeaders{ids::DpiHeader, ids::LightingHeader, ids::PollingHeader,
                                          ids::LiftOffHeader, ids::DebounceHeader};
    const size_t clicked = static_cast<size_t>(std::find(kHeaders.begin(), kHeaders.end(), header) -
                                               kHeaders.begin()); // 5: pointer
    if (!(open.*kOrder[clicked])) {
        return open; // closing a section closes nothing else
    }
    // The first open one of the other three of D, L, P, F keeps itself and what is above it;
    // everything below it but the clicked section closes.
    size_t looked = 0;
    for (size_t i = 0; i < 4 && looked < 3; ++i) {
        if (i == clicked) {
            continue;
        }
        ++looked;
        if (open.*kOrder[i]) {
            for (size_t below = i + 1; below < kOrder.size(); ++below) {
                if (below != clicked) {
                    open.*kOrder[below] = false;
                }
            }
            break;
        }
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
