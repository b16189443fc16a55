// One description of the mouse: what it is called on the bus, its buttons, its lighting modes,
// its report rates and sensors. Every layer reads it (the pages, varloctl, the reports, the
// value rules and the virtual mouse), so a mode or a button is written down once. The profile
// and its files keep fixed-size arrays (BUTTON_COUNT, LIGHTING_MODE_COUNT, ...): a description
// fits inside them, and the counts used come from the description.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "settings/ProfileRecord.h"
#include "settings/ReportRates.h"

namespace varlo {

struct ButtonTraits {
    int labelText;     // the default label's text number
    FunctionCode code; // the default function
    int deviceSlot;    // where the buttons report carries it
    const char* mark;  // the hover mark on the mouse picture (none: nullptr)
    int markX = 0;     // design units
    int markY = 0;
};

// What the lighting report carries after the mode and the brightness and speed byte.
enum class LightingPayload : uint8_t {
    Bare,          // nothing more
    Direction,     // the direction byte
    ChosenColours, // a count and the selected colours that are not black
    FirstColour,   // slot 0's colour, selected or not
    EverySlot,     // each sent slot's colour, black where not selected
    FirstChosen,   // slot 0's colour when selected, else black
};

struct LightingModeTraits {
    uint8_t mode; // the number the profile and the report hold
    int text;     // its name in the language files
    bool offered; // in the mode menu
    LightingPayload payload;
    uint8_t colourSlots;  // the first slots the report carries; the page shows exactly those
    uint8_t leastColours; // slots in use a click cannot go below (0: any may be cleared)
    bool speed;
    bool brightness;
    bool direction;
};

struct SensorTraits {
    uint16_t sensorId;
    std::array<uint16_t, DPI_LEVEL_COUNT> defaultLevels; // step indexes of the sensor's table
};

struct MouseModel {
    uint16_t vendorId = 0;
    uint16_t wiredProductId = 0;
    uint16_t receiverProductId = 0;
    std::vector<ButtonTraits> buttons;             // in profile order
    std::vector<LightingModeTraits> lightingModes; // in the mode menu's order
    std::span<const ReportRate> reportRates;
    std::vector<SensorTraits> sensors; // the default DPI levels of each sensor it may report

    int buttonCount() const { return static_cast<int>(buttons.size()); }
    // The profile button device slot `slot` carries; -1 for a slot the mouse does not have.
    int buttonOfDeviceSlot(int slot) const;
    // None for a mode the mouse does not have (a file may hold any byte).
    const LightingModeTraits* lightingMode(int mode) const;
    const SensorTraits* sensor(uint16_t sensorId) const;
    bool productOf(uint16_t vendor, uint16_t product) const {
        return vendor == vendorId && (product == wiredProductId || product == receiverProductId);
    }
};

// The mouse this program is for. Code that takes a description defaults to it; a test passes
// another.
const MouseModel& DefaultMouse();

// The offered modes' numbers as a person reads them: "0 to 7 and 9".
std::string OfferedLightingModesText(const MouseModel& mouse);

} // namespace varlo
