/*
 * Looks things up in a mouse description and builds the one description the program ships with.
 * The lookups are linear searches over the description's vectors and return a profile index or a
 * pointer into the description, so a pointer stays valid as long as the description does;
 * DefaultMouse's lives for the whole program. OfferedLightingModesText turns the offered mode
 * numbers into runs a person reads.
 */
#include "model/MouseModel.h"

#include <algorithm>

namespace varlo {

// The first button whose device slot matches wins, and its profile position is returned, not the
// slot: in the default mouse slot 4 gives 3 and slot 3 gives 4.
int MouseModel::buttonOfDeviceSlot(int slot) const {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].deviceSlot == slot) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const LightingModeTraits* MouseModel::lightingMode(int mode) const {
    // The range check comes first, so a byte beyond the profile's LIGHTING_MODE_COUNT is refused
    // even if a description listed it; a mode in range but not listed also gives null.
    if (mode < 0 || mode >= LIGHTING_MODE_COUNT) {
        return nullptr; // the profile keeps no settings for it
    }
    for (const LightingModeTraits& traits : lightingModes) {
        if (traits.mode == mode) {
            return &traits;
        }
    }
    return nullptr;
}

const SensorTraits* MouseModel::sensor(uint16_t sensorId) const {
    for (const SensorTraits& traits : sensors) {
        if (traits.sensorId == sensorId) {
            return &traits;
        }
    }
    return nullptr;
}

namespace {

MouseModel makeDefaultMouse() {
    using P = LightingPayload;
    MouseModel m;
    m.vendorId = 0x248A;
    m.wiredProductId = 0x5B2E;
    m.receiverProductId = 0x5B2F;
    // Device slots 3 and 4 carry buttons 4 and 3.
    m.buttons = {
        {20, {0x10, 0x01, 0x00}, 0, "mouse/number1.png", 471, 261},
        {21, {0x10, 0x02, 0x00}, 1, "mouse/number2.png", 609, 261},
        {22, {0x10, 0x04, 0x00}, 2, "mouse/number3.png", 540, 281},
        {23, {0x10, 0x10, 0x00}, 4, "mouse/number4.png", 438, 321},
        {24, {0x10, 0x08, 0x00}, 3, "mouse/number5.png", 442, 380},
        {23, {0x10, 0x10, 0x00}, 5, "mouse/number6.png", 648, 321},
        {24, {0x10, 0x08, 0x00}, 6, "mouse/number7.png", 648, 380},
        {42, {0x40, 0x01, 0x00}, 7, nullptr},
    };
    // mode, text, offered, payload, colour slots, least colours, speed, brightness, direction
    m.lightingModes = {
        {1, 100, true, P::Direction, 0, 0, true, false, true},
        {2, 101, true, P::ChosenColours, 7, 1, true, false, false},
        {3, 102, true, P::FirstColour, 1, 1, false, true, false},
        {4, 103, true, P::Bare, 0, 0, true, false, false},
        {5, 110, true, P::Bare, 0, 0, true, false, false},
        // The report has room for seven colours of flow (bytes 3..23): the eighth is never sent.
        {6, 105, true, P::EverySlot, 7, 2, false, false, false},
        {7, 106, true, P::FirstChosen, 1, 1, true, false, false},
        {9, 108, true, P::Bare, 0, 0, true, false, false},
        {0, 109, true, P::Bare, 0, 0, false, false, false},
        {8, 111, false, P::Bare, 0, 0, true, false, false},
    };
    // A span views kReportRates without copying it, so that table must outlive the description.
    m.reportRates = kReportRates;
    m.sensors = {
        {0x3104, {0x04, 0x0F, 0x17, 0x1F, 0x27, 0x29, 0x3A, 0x32}},
        {0x3212, {0x06, 0x0A, 0x0E, 0x16, 0x21, 0x0C, 0x0C, 0x0C}},
        {0x3325, {0x06, 0x0A, 0x0E, 0x17, 0x30, 0x3A, 0x3A, 0x32}},
        {0x3327, {0x02, 0x06, 0x0E, 0x1E, 0x30, 0x3A, 0x3A, 0x3A}},
        {0x3335, {0x07, 0x0B, 0x0F, 0x18, 0x31, 0x9F, 0x3B, 0x3B}},
        {0x3360, {0x03, 0x07, 0x0F, 0x1F, 0x31, 0x3B, 0x3B, 0x3B}},
        {0x3389, {0x03, 0x07, 0x0F, 0x1F, 0x31, 0x3B, 0x3B, 0x3B}},
        {0x3370, {0x07, 0x0F, 0x1F, 0x3F, 0x63, 0x77, 0x77, 0x77}},
        {0x3395, {0x07, 0x0F, 0x1F, 0x3F, 0x63, 0x63, 0x63, 0x63}},
        {0x3399, {0x07, 0x0F, 0x1F, 0x3F, 0x63, 0x63, 0x63, 0x63}},
    };
    return m;
}

} // namespace

const MouseModel& DefaultMouse() {
    // A function-local static: built once, on the first call, with thread-safe initialisation from
    // the language; later calls return the same object.
    static const MouseModel mouse = makeDefaultMouse();
    return mouse;
}

std::string OfferedLightingModesText(const MouseModel& mouse) {
    // Only offered modes count: in the default mouse 0 to 7 and 9 are, 8 is not.
    std::vector<int> modes;
    for (const LightingModeTraits& traits : mouse.lightingModes) {
        if (traits.offered) {
            modes.push_back(traits.mode);
        }
    }
    std::sort(modes.begin(), modes.end());
    std::vector<std::string> runs;
    // Each pass extends a run while the next number is one more: sorted 0, 1, ..., 7, 9 gives the
    // runs "0 to 7" and "9".
    for (size_t i = 0; i < modes.size();) {
        size_t end = i;
        while (end + 1 < modes.size() && modes[end + 1] == modes[end] + 1) {
            ++end;
        }
        runs.push_back(end > i ? std::to_string(modes[i]) + " to " + std::to_string(modes[end])
                               : std::to_string(modes[i]));
        i = end + 1;
    }
    std::string text;
    // The last run is joined with " and ", the others with ", ": one run stands alone, three give
    // "a, b and c"; with no offered mode the text is empty.
    for (size_t i = 0; i < runs.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + runs[i];
    }
    return text;
}

} // namespace varlo
