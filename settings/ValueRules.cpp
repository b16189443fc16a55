/*
 * Maps profile fields to the ranges the mouse takes and turns stored values into the bytes the
 * reports carry. Each Sent* function clamps through ValueRange::nearest, so whatever a file holds
 * reaches the mouse inside its range. OutOfRangeNotices uses the same ranges and Sent* results, so
 * each notice names exactly the value that is sent. The range of current DPI levels comes from the
 * mask that is sent, not the stored one. Colour slots come from the mouse model's traits for the
 * mode.
 */
#include "settings/ValueRules.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "common/Utf16.h"

namespace varlo {

namespace {

// Every range passed here tops out well below 256, so narrowing the nearest value to a byte keeps
// it whole.
uint8_t byteIn(const ValueRange& range, int64_t value) {
    return static_cast<uint8_t>(range.nearest(value));
}

std::string hexText(int64_t value, int digits) {
    char text[16];
    // Upper-case hex, zero-padded to at least `digits` digits: hexText(5, 2) gives "05".
    std::snprintf(text, sizeof text, "%.*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string rangeText(const ValueRange& range, bool hex) {
    auto number = [hex](int64_t v) { return hex ? hexText(v, 2) : std::to_string(v); };
    // kDebounceMs gives "0 to 30 in steps of 2"; kLightingSpeed in hex gives "00 to 02".
    std::string text = number(range.low) + " to " + number(range.high);
    if (range.step != 1) {
        text += " in steps of " + std::to_string(range.step);
    }
    return text;
}

} // namespace

int64_t ValueRange::nearest(int64_t value) const {
    const int64_t clamped = std::clamp(value, low, high);
    // With kDebounceMs, 7 becomes 6, 45 becomes 30 and -3 becomes 0. The modulo needs a positive
    // step, and every range in this file has step 1 or 2.
    return clamped - (clamped - low) % step;
}

// Only these five settings have a range; for any other, SentSetting sends the low byte.
const ValueRange* SettingRange(int index) {
    switch (index) {
    case PS_PowerDownTime:
        return &kPowerDownMinutes;
    case PS_KeyDebounce:
        return &kDebounceMs;
    case PS_LiftDetectionHeight:
        return &kLiftOffHeight;
    case PS_MoveLightingOnOffMode:
    case PS_MotionWakeup:
        return &kFlagValue;
    default:
        return nullptr;
    }
}

bool DpiMaskHolds(uint8_t dpiEnableMask) {
    // 0x21 holds; 0x00 fails (no level on) and 0x41 fails (level 7 on).
    return dpiEnableMask != 0 && (dpiEnableMask & ~kSentDpiLevelsMask) == 0;
}

ValueRange CurrentDpiLevelRange(uint8_t dpiEnableMask) {
    // A mask of 0x05 has two levels on, giving 0..1. The max with 1 makes a zero mask give 0..0
    // rather than 0..-1.
    return {0, std::max(1, std::popcount(dpiEnableMask)) - 1};
}

ValueRange DpiStepRange(size_t stepCount) {
    // A step count of 0 gives 0..0, so nearest still yields 0.
    return {0, std::max<int64_t>(1, static_cast<int64_t>(stepCount)) - 1};
}

uint8_t SentSetting(const ProfileRecord& profile, int index) {
    const int64_t value = profile.settingNumber(index);
    if (index == PS_LiftDetectionHeight) {
        // The plain range would clamp a stored 0 to 1, but here anything except 1 sends 2.
        return value == 1 ? 1 : 2; // anything but the near distance is the far one
    }
    const ValueRange* range = SettingRange(index);
    // Without a range, a value of 0x1234 sends 0x34.
    return range != nullptr ? byteIn(*range, value) : static_cast<uint8_t>(value & 0xFF);
}

uint8_t SentDpiEnableMask(const DpiSettings& dpi) {
    const uint8_t sent = dpi.dpiEnableMask & kSentDpiLevelsMask;
    // 0xC0 has none of the six bits set, so 0x01 is sent.
    return sent != 0 ? sent : 0x01;
}

uint8_t SentCurrentDpiLevel(const DpiSettings& dpi) {
    // The level is clamped against the mask actually sent: with mask 0xC0 that mask is 0x01, so
    // any stored level sends 0.
    return byteIn(CurrentDpiLevelRange(SentDpiEnableMask(dpi)), dpi.currentDpiLevel);
}

uint16_t SentDpiStep(const DpiSettings& dpi, size_t level, size_t stepCount) {
    return static_cast<uint16_t>(DpiStepRange(stepCount).nearest(dpi.dpiLevel[level]));
}

uint8_t SentPollingRateIndex(const ProfileRecord& profile) {
    return byteIn(kPollingRateIndex, profile.pollingRate[0]);
}

uint8_t SentLightingSpeed(const LightingSettings& lighting, size_t mode) {
    return byteIn(kLightingSpeed, lighting.lighting1Speed[mode]);
}

uint8_t SentLightingBrightness(const LightingSettings& lighting, size_t mode) {
    return byteIn(kLightingBrightness, lighting.lighting1Brightness[mode]);
}

uint8_t SentLightingDirection(const LightingSettings& lighting, size_t mode) {
    return byteIn(kFlagValue, lighting.lighting1Direction[mode]);
}

size_t SentLightingColourSlots(size_t mode, const MouseModel& mouse) {
    const LightingModeTraits* traits =
        mouse.lightingMode(static_cast<int>(std::min<size_t>(mode, 255)));
    return traits != nullptr ? std::min<size_t>(traits->colourSlots, LIGHTING_SLOT_COUNT) : 0;
}

bool MayClearLightingSlot(const LightingSettings& lighting, int mode, int slot, int* noticeText,
                          const MouseModel& mouse) {
    const LightingModeTraits* traits = mouse.lightingMode(mode);
    if (traits == nullptr || slot < 0 || slot >= LIGHTING_SLOT_COUNT) {
        return true;
    }
    const auto& selected = lighting.lighting1ColorSelected[static_cast<size_t>(mode)];
    const size_t sent = SentLightingColourSlots(static_cast<size_t>(mode), mouse);
    // Only a slot that is both sent and selected can be refused.
    if (static_cast<size_t>(slot) >= sent || selected[static_cast<size_t>(slot)] == 0) {
        return true; // neither shown nor sent, or not in use
    }
    const int needed = traits->leastColours;
    int inUse = 0;
    for (size_t i = 0; i < sent; ++i) {
        inUse += selected[i] != 0 ? 1 : 0;
    }
    // Only an in-use count equal to leastColours refuses. In the test mouse, mode 6 has four slots
    // and needs two, so with slots 0 and 1 alone selected, clearing either one is refused with
    // text 154.
    if (inUse != needed) {
        return true;
    }
    if (noticeText != nullptr) {
        *noticeText = needed == 2 ? 154 : 153;
    }
    return false;
}

std::vector<std::string> OutOfRangeNotices(const ProfileRecord& profile, int index,
                                           size_t dpiStepCount, const MouseModel& mouse) {
    std::vector<std::string> notices;
    // Each notice starts with the profile as ProfileInText names it and the profile's name in
    // quotes.
    const std::string who =
        ProfileInText(index) + " (\"" + toUtf8(profile.settingValue(PS_ProfileName)) + "\")";
    auto say = [&](const std::string& key, const std::string& text, const std::string& range,
                   const std::string& sent) {
        notices.push_back(who + ": " + key + "=" + text + " is not " + range + "; the mouse gets " +
                          sent + " (the file keeps its text)");
    };
    // Notices follow the order of this list. SettingRange is non-null for all five entries, so the
    // dereference below always has a range.
    for (int setting : {PS_PowerDownTime, PS_LiftDetectionHeight, PS_KeyDebounce,
                        PS_MoveLightingOnOffMode, PS_MotionWakeup}) {
        const ValueRange& range = *SettingRange(setting);
        if (!range.holds(profile.settingNumber(setting))) {
            say(toUtf8(profile.settingKey(setting)), toUtf8(profile.settingValue(setting)),
                rangeText(range, false), std::to_string(SentSetting(profile, setting)));
        }
    }
    const DpiSettings& dpi = profile.dpi;
    if (!DpiMaskHolds(dpi.dpiEnableMask)) {
        // A mask of 0x40 is reported as "40", with "01" sent.
        say("DPIOffOnFlagValue", hexText(dpi.dpiEnableMask, 2),
            "01 to 3F (at least one of the six levels the mouse takes)",
            hexText(SentDpiEnableMask(dpi), 2));
    }
    // The first six DPI steps are checked only when the sensor's table is known. Keys are numbered
    // from 1, so level 0 is reported as XYSetting1Value.
    for (size_t level = 0; level < static_cast<size_t>(kSentDpiLevels) && dpiStepCount > 0;
         ++level) {
        if (!DpiStepRange(dpiStepCount).holds(dpi.dpiLevel[level])) {
            say("XYSetting" + std::to_string(level + 1) + "Value", hexText(dpi.dpiLevel[level], 4),
                "a step of the sensor's table (" + rangeText(DpiStepRange(dpiStepCount), true) +
                    ")",
                hexText(SentDpiStep(dpi, level, dpiStepCount), 4));
        }
    }
    // The range is taken from the mask after its own correction, so a bad mask also narrows which
    // levels are valid.
    const ValueRange levels = CurrentDpiLevelRange(SentDpiEnableMask(dpi));
    if (!levels.holds(dpi.currentDpiLevel)) {
        say("CurrentDPILevelValue", hexText(dpi.currentDpiLevel, 2),
            "one of the enabled levels (" + rangeText(levels, true) + ")",
            hexText(SentCurrentDpiLevel(dpi), 2));
    }
    if (!kPollingRateIndex.holds(profile.pollingRate[0])) {
        say("PollingRateValue", hexText(profile.pollingRate[0], 2),
            rangeText(kPollingRateIndex, true) + " in its first byte",
            hexText(SentPollingRateIndex(profile), 2) + " (1000 Hz)");
    }
    const LightingSettings& l = profile.lighting;
    // Only the profile's current mode, the first entry of lighting1Mode, is checked. A mode the
    // model does not describe gives no lighting notices, and direction is checked only for modes
    // that have one.
    const size_t mode = l.lighting1Mode[0];
    if (const LightingModeTraits* traits = mouse.lightingMode(static_cast<int>(mode))) {
        const std::string ofMode = "[" + std::to_string(mode) + "]";
        if (!kLightingSpeed.holds(l.lighting1Speed[mode])) {
            say("Lighting1Speed" + ofMode, hexText(l.lighting1Speed[mode], 2),
                rangeText(kLightingSpeed, true), hexText(SentLightingSpeed(l, mode), 2));
        }
        if (!kLightingBrightness.holds(l.lighting1Brightness[mode])) {
            say("Lighting1Brightness" + ofMode, hexText(l.lighting1Brightness[mode], 2),
                rangeText(kLightingBrightness, true), hexText(SentLightingBrightness(l, mode), 2));
        }
        if (traits->direction && !kFlagValue.holds(l.lighting1Direction[mode])) {
            say("Lighting1Direction" + ofMode, hexText(l.lighting1Direction[mode], 2),
                rangeText(kFlagValue, true), hexText(SentLightingDirection(l, mode), 2));
        }
    }
    return notices;
}

} // namespace varlo
