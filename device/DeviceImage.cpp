/*
 * Turns the active profile's settings into the byte images that the mouse's reports carry, one
 * builder for each report. Every builder zeroes the whole 1024-byte buffer first and then writes
 * only its leading bytes, so anything past what it writes reads as zero. Values come through the
 * Sent* rules rather than straight from the profile, so the image holds what would actually be
 * sent. The link compares these images byte for byte with what it believes the mouse holds and
 * queues only the reports that differ.
 */
#include "device/DeviceImage.h"

#include <algorithm>
#include <bit>

#include "settings/ValueRules.h"

namespace varlo {

namespace {
// Writes red, green and blue to three bytes in a row starting at `at`; the caller must leave room
// for all three.
void putColour(ImageBytes& image, size_t at, Colour colour) {
    image[at] = redOf(colour);
    image[at + 1] = greenOf(colour);
    image[at + 2] = blueOf(colour);
}
} // namespace

void BuildButtonsImage(const ProfileRecord& profile, ImageBytes& image, const MouseModel& mouse) {
    image.fill(0);
    // Only as many slots as both the mouse and the profile can describe are filled.
    for (int slot = 0; slot < std::min(mouse.buttonCount(), BUTTON_COUNT); ++slot) {
        const int button = mouse.buttonOfDeviceSlot(slot);
        if (button < 0 || button >= BUTTON_COUNT) {
            continue; // a slot no button of the description names stays zero
        }
        const FunctionCode& code = profile.buttons[static_cast<size_t>(button)].code;
        // Codes start at byte 2 and take three bytes per slot, so bytes 0 and 1 stay zero. For
        // example, slot 3 fills bytes 11 to 13.
        const size_t at = 2 + 3 * static_cast<size_t>(slot);
        image[at] = code.kind;
        image[at + 1] = code.param1;
        image[at + 2] = code.param2;
    }
}

void BuildDpiImage(const ProfileRecord& profile, const DpiTable& table, ImageBytes& image) {
    image.fill(0);
    const DpiSettings& dpi = profile.dpi;
    const uint8_t mask = SentDpiEnableMask(dpi);
    // The high nibble is the current level plus one and the low nibble is the number of enabled
    // levels. For example, level 1 with mask 0x0F gives (2<<4)|4 = 0x24.
    image[0] =
        static_cast<uint8_t>(((SentCurrentDpiLevel(dpi) + 1) << 4) | (std::popcount(mask) & 0x0F));
    image[1] = mask;
    for (size_t level = 0; level < 6; ++level) {
        // Six step codes are written low byte first at byte 2+2*level, so level 5 fills bytes 12
        // and 13.
        const uint16_t code = table.stepCodeAt(SentDpiStep(dpi, level, table.dpiStepCount));
        image[2 + 2 * level] = static_cast<uint8_t>(code & 0xFF);
        image[3 + 2 * level] = static_cast<uint8_t>(code >> 8);
    }
}

void BuildDpiColoursImage(const ProfileRecord& profile, ImageBytes& image) {
    image.fill(0);
    for (size_t level = 0; level < DPI_LEVEL_COUNT; ++level) {
        // Colours are packed from byte 0, three bytes per level, with no header.
        putColour(image, 3 * level, profile.dpi.dpiLevelColor[level]);
    }
}

void BuildPollingImage(const ProfileRecord& profile, ImageBytes& image, const MouseModel& mouse) {
    image.fill(0);
    // With no known rates the image stays all zero.
    if (mouse.reportRates.empty()) {
        return;
    }
    // A stored index past the list is clamped to the last rate: index 7 with four rates sends rate
    // 3's interval.
    const size_t index =
        std::min<size_t>(SentPollingRateIndex(profile), mouse.reportRates.size() - 1);
    image[0] = mouse.reportRates[index].intervalMs;
}

void BuildLiftOffImage(const ProfileRecord& profile, ImageBytes& image) {
    image.fill(0);
    image[0] = SentSetting(profile, PS_LiftDetectionHeight);
}

void BuildDebounceImage(const ProfileRecord& profile, ImageBytes& image) {
    image.fill(0);
    image[0] = SentSetting(profile, PS_KeyDebounce);
}

void BuildLightingImage(const ProfileRecord& profile, ImageBytes& image, const MouseModel& mouse) {
    image.fill(0);
    const LightingSettings& l = profile.lighting;
    const uint8_t mode = l.lighting1Mode[0];
    const LightingModeTraits* traits = mouse.lightingMode(mode);
    if (traits == nullptr) {
        return; // an unknown mode sends an all-zero image
    }
    const auto& selected = l.lighting1ColorSelected[mode];
    const auto& colours = l.lighting1FixedColor[mode];
    const size_t slots = SentLightingColourSlots(mode, mouse);
    image[1] = mode;
    // Brightness plus one goes in the high nibble and speed plus one in the low nibble. For
    // example, brightness 2 and speed 0 give 0x31.
    image[2] = static_cast<uint8_t>(((SentLightingBrightness(l, mode) + 1) << 4) |
                                    ((SentLightingSpeed(l, mode) + 1) & 0x0F));
    // Counts the mode byte and the brightness/speed byte. It goes to byte 0 only after the
    // payload, and a Bare mode keeps 2.
    uint8_t length = 2;
    switch (traits->payload) {
    case LightingPayload::Direction:
        image[3] = SentLightingDirection(l, mode);
        length = 3;
        break;
    case LightingPayload::ChosenColours: {
        uint8_t count = 0;
        for (size_t slot = 0; slot < slots; ++slot) {
            // Only slots that are both selected and non-black are packed, with no gaps, from byte
            // 4. Two such colours give count 2 and length 9.
            if (selected[slot] != 0 && colours[slot] != 0) {
                putColour(image, 4 + 3 * count, colours[slot]);
                ++count;
            }
        }
        image[3] = count;
        length = static_cast<uint8_t>(3 + 3 * count);
        break;
    }
    case LightingPayload::FirstColour:
        putColour(image, 3, colours[0]);
        length = 5;
        break;
    case LightingPayload::EverySlot:
        // Every slot is written from byte 3 in its own place, with unselected slots as black. Four
        // slots give length 14.
        for (size_t slot = 0; slot < slots; ++slot) {
            putColour(image, 3 + 3 * slot, selected[slot] != 0 ? colours[slot] : 0);
        }
        length = static_cast<uint8_t>(2 + 3 * slots);
        break;
    case LightingPayload::FirstChosen:
        // Same placement as FirstColour, but sends black when slot 0 is not selected.
        putColour(image, 3, selected[0] != 0 ? colours[0] : 0);
        length = 5;
        break;
    case LightingPayload::Bare:
        break;
    }
    image[0] = length;
}

void BuildPowerImage(const ProfileRecord& profile, ImageBytes& image) {
    image.fill(0);
    image[0] = SentSetting(profile, PS_PowerDownTime);
    image[1] = SentSetting(profile, PS_MoveLightingOnOffMode);
}

void BuildMotionWakeImage(const ProfileRecord& profile, ImageBytes& image) {
    image.fill(0);
    image[0] = SentSetting(profile, PS_MotionWakeup);
}

} // namespace varlo
