/*
 * Walks a HID report descriptor item by item and, for each top-level collection, records its usage
 * page, its first usage and the largest input, output and feature report. The report sizes are
 * summed in bits per report id while the collection is open and turned into byte lengths when it
 * closes. Global items are kept, and can be pushed and popped, across collections. Parsing stops
 * at the first item that would run past the end.
 */
#include "device/hid/ReportDescriptor.h"

#include <algorithm>
#include <map>

namespace varlo {

namespace {

struct Globals {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

enum class Kind { Input, Output, Feature };

// Little-endian: the bytes 0x34 0x12 give 0x1234.
uint32_t itemValue(const uint8_t* data, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    }
    return value;
}

uint16_t lengthOf(const std::map<std::pair<Kind, uint32_t>, uint64_t>& bits, Kind kind) {
    uint64_t largest = 0;
    bool any = false;
    for (const auto& [key, total] : bits) {
        if (key.first == kind) {
            any = true;
            largest = std::max(largest, total);
        }
    }
    if (!any) {
        return 0;
    }
    // Bits round up to bytes, plus one for the report-id byte: 3 fields of 8 bits give 24 bits, 3
    // bytes, length 4. The result is capped at 0xFFFF.
    return static_cast<uint16_t>(std::min<uint64_t>((largest + 7) / 8 + 1, 0xFFFF));
}

} // namespace

std::vector<CollectionReports> ParseReportDescriptor(const uint8_t* data, size_t size) {
    std::vector<CollectionReports> collections;
    std::vector<Globals> stack;
    Globals globals;
    uint32_t usage = 0;
    int depth = 0;
    // Keyed by kind and report id, so each id's fields add up separately and only the largest id
    // of a kind counts.
    std::map<std::pair<Kind, uint32_t>, uint64_t> bits;
    auto finish = [&] {
        if (collections.empty()) {
            return;
        }
        CollectionReports& current = collections.back();
        current.inputLength = lengthOf(bits, Kind::Input);
        current.outputLength = lengthOf(bits, Kind::Output);
        current.featureLength = lengthOf(bits, Kind::Feature);
        bits.clear();
    };

    size_t pos = 0;
    while (pos < size) {
        const uint8_t prefix = data[pos];
        if (prefix == 0xFE) { // long item: size, tag, data
            // A long item needs its size and tag bytes; its data is skipped unread.
            if (pos + 2 >= size) {
                break;
            }
            pos += 3 + data[pos + 1];
            continue;
        }
        // A size code of 3 means four data bytes, not three.
        const size_t itemSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (pos + 1 + itemSize > size) {
            break;
        }
        const uint32_t value = itemValue(data + pos + 1, itemSize);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        pos += 1 + itemSize;

        if (type == 0) {       // main
            if (tag == 0x0A) { // collection
                if (depth == 0) {
                    // Only an outermost collection opens a new entry, taking the current usage
                    // page and the first usage seen since the last main item.
                    collections.push_back({static_cast<uint16_t>(globals.usagePage),
                                           static_cast<uint16_t>(usage), 0, 0, 0});
                }
                ++depth;
            } else if (tag == 0x0C) { // end collection
                // Nested collections only change the depth; the entry is finished when the
                // outermost one closes.
                if (depth > 0 && --depth == 0) {
                    finish();
                }
            } else if ((tag == 0x08 || tag == 0x09 || tag == 0x0B) && depth > 0) {
                const Kind kind = tag == 0x08   ? Kind::Input
                                  : tag == 0x09 ? Kind::Output
                                                : Kind::Feature;
                bits[{kind, globals.reportId}] +=
                    static_cast<uint64_t>(globals.reportSize) * globals.reportCount;
            }
            // Usages are local, so each main item clears the one recorded.
            usage = 0;
        } else if (type == 1) { // global
            switch (tag) {
            case 0x0:
                globals.usagePage = value;
                break;
            case 0x7:
                globals.reportSize = value;
                break;
            case 0x8:
                globals.reportId = value;
                break;
            case 0x9:
                globals.reportCount = value;
                break;
            case 0xA:
                // The push stack is capped at 64 entries, and a pop on an empty stack is ignored.
                if (stack.size() < 64) {
                    stack.push_back(globals);
                }
                break;
            case 0xB:
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        } else if (type == 2 && tag == 0x0 && usage == 0) { // local usage (the first one names it)
            usage = value;
        }
    }
    // A descriptor that ends inside a collection still finishes the last entry.
    if (depth > 0) {
        finish();
    }
    return collections;
}

} // namespace varlo
