// The right column's accordion: which sections a click on a header closes, and where each header
// and its section's controls go for a set of open sections (design units).
#pragma once

namespace varlo {

struct OpenSections {
    bool dpi = true;       // header 3001
    bool lighting = true;  // 3002
    bool polling = false;  // 3004
    bool liftOff = false;  // 3011
    bool debounce = false; // 3012
    bool pointer = false;  // 3003
    bool operator==(const OpenSections&) const = default;
};

// Header `header` was clicked and has toggled itself already: the sections it closes.
OpenSections AccordionRule(int header, OpenSections open);

struct SectionTops {
    int lightingHeader = 0;
    int pollingHeader = 0;
    int liftOffHeader = 0; // meaningful when the lift-off section is available
    int pointerHeader = 0;
};

// Header tops by the open sections; each section's controls start 25 below its header.
SectionTops LayoutSectionTops(const OpenSections& open, bool liftOffAvailable);

constexpr int kSectionLeft = 846;
constexpr int kSectionRight = 1108;
constexpr int kHeaderHeight = 25;
constexpr int kDpiPanel = 196;
constexpr int kLightingPanel = 180;
constexpr int kPollingPanel = 180;
constexpr int kLiftOffPanel = 85;
constexpr int kDebouncePanel = 85;
constexpr int kPointerPanel = 110;

} // namespace varlo
