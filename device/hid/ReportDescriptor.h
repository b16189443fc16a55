// Report lengths per top-level collection, from a HID report descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varlo {

struct CollectionReports {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    // Largest report of each kind in bytes plus the report-id byte; 0 when there is none.
    uint16_t inputLength = 0;
    uint16_t outputLength = 0;
    uint16_t featureLength = 0;
};

// One entry per top-level collection, in descriptor order. A damaged descriptor gives what could
// be read before the damage.
std::vector<CollectionReports> ParseReportDescriptor(const uint8_t* data, size_t size);

} // namespace varlo
