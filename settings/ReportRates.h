// The mouse's four report rates under every name the program gives them: the index stored in a
// profile's `pollingRate`, the rate in Hz, the name a click on the dial stores ("125HZ"), the
// name the mouse's own button and the menus use ("125Hz"), and the interval the mouse reports.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace varlo {

struct ReportRate {
    uint8_t index; // byte 0 of a profile's pollingRate
    int hz;        // 125, 250, 500, 1000
    std::u16string_view dialName;
    std::u16string_view menuName;
    const char* text;   // menuName in ASCII, for the command line and the display
    uint8_t intervalMs; // the report interval (ms) the mouse's rate button reports
};

inline constexpr std::array<ReportRate, 4> kReportRates{{
    {0, 125, u"125HZ", u"125Hz", "125Hz", 8},
    {1, 250, u"250HZ", u"250Hz", "250Hz", 4},
    {2, 500, u"500HZ", u"500Hz", "500Hz", 2},
    {3, 1000, u"1000HZ", u"1000Hz", "1000Hz", 1},
}};

// Profiles and files may hold any byte: everything above the table means the fastest rate.
constexpr const ReportRate& ReportRateAt(int index) {
    return kReportRates[static_cast<size_t>(index < 0 ? 0 : index > 3 ? 3 : index)];
}

// The rate a push from the mouse names; an interval the mouse did not document counts as the
// fastest rate.
constexpr const ReportRate& ReportRateOfInterval(uint8_t intervalMs) {
    for (const ReportRate& rate : kReportRates) {
        if (rate.intervalMs == intervalMs) {
            return rate;
        }
    }
    return kReportRates[3];
}

} // namespace varlo
