/*
 * Gives a profile record its default values and index-checked access to its text settings and
 * buttons. The accessors return an empty string, 0 or null, or do nothing, for an index out of
 * range. ResetProfileToDefaults fills the text settings from kSettingDefaults, the buttons from
 * the mouse model, then the polling rate, then lighting through resetLighting. Last come the DPI
 * values through ResetDpiToSensorDefaults, which can also be called alone.
 */
#include "settings/ProfileRecord.h"

#include "common/NumberParse.h"
#include "common/Utf16.h"
#include "model/MouseModel.h"
#include "settings/TextNames.h"
#include "settings/TextTable.h"

namespace varlo {

namespace {

struct SettingDefault {
    const char16_t* key;
    const char16_t* value; // null: the profile name
};

// Keys are stored by position, so this order must match ProfileSettingIndex. For example, entry 4
// is DoubleClickSpeed and PS_DoubleClickSpeed is 4.
constexpr SettingDefault kSettingDefaults[PROFILE_SETTING_COUNT] = {
    {u"ProfileName", nullptr},
    {u"GameFile0", u""},
    {u"GameFile1", u""},
    {u"GameFile2", u""},
    {u"DoubleClickSpeed", u"6"},
    {u"PointerSpeed", u"5"},
    {u"AccelerationEnable", u"1"},
    {u"ScrollWheelSpeed", u"2"},
    {u"ScrollWheelPageEnable", u"0"},
    {u"TiltSpeed", u"2"},
    {u"Sensitivity_X", u"4"},
    {u"Sensitivity_Y", u"4"},
    {u"XYSynchronous", u"1"},
    {u"X_DPI", u"1"},
    {u"Y_DPI", u"1"},
    {u"MoveLightingOnOffMode", u"1"},
    {u"PowerDownTime", u"6"},
    {u"LiftDetectionHeight", u"2"},
    {u"KeyDebounce", u"12"},
    {u"MotionWakeup", u"1"},
};

constexpr std::array<Colour, DPI_LEVEL_COUNT> kDpiLevelColours = {
    rgbHex(0xFF0000), rgbHex(0x00FF00), rgbHex(0x0000FF), rgbHex(0xFFFF00),
    rgbHex(0x00FFFF), rgbHex(0xFF00FF), rgbHex(0xFFFFFF), rgbHex(0xFFFFFF),
};

// Fills slots from 0, one per colour, and marks each as selected. Slots past the list keep the
// zeros left by resetLighting's fresh LightingSettings.
void setLightingSlots(LightingSettings& lighting, int mode,
                      std::initializer_list<uint32_t> colours) {
    int slot = 0;
    for (uint32_t colour : colours) {
        lighting.lighting1ColorSelected[static_cast<size_t>(mode)][static_cast<size_t>(slot)] = 1;
        lighting.lighting1FixedColor[static_cast<size_t>(mode)][static_cast<size_t>(slot)] =
            rgbHex(colour);
        ++slot;
    }
}

void resetLighting(LightingSettings& lighting, const TextTable& texts) {
    // Starts from a value-initialised record so every slot not set below is 0.
    lighting = LightingSettings{};
    lighting.lighting1OnOff = 1;
    lighting.lighting1Name = texts[texts::DuoBreathing];
    lighting.lighting1Mode = {7, 0, 0};
    lighting.lighting1Speed.fill(1);
    lighting.lighting1Brightness.fill(1);
    lighting.lighting1Brightness[3] = 3;
    lighting.lighting1Direction.fill(0);
    lighting.lighting1Direction[1] = 1;
    setLightingSlots(lighting, 2,
                     {0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0xFFFFFF});
    setLightingSlots(lighting, 3, {0xFF00FF});
    setLightingSlots(
        lighting, 6,
        {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFA00FA, 0xFFFFFF, 0xFA46FF});
    setLightingSlots(lighting, 7, {0x00FF00, 0xFA006A});
    // Overrides the member initialisers, which would give on and brightness 100.
    lighting.lighting2OnOff = 0;
    lighting.lighting2Name = texts[texts::Wave];
    lighting.lighting2Mode = {1, 0, 0};
    lighting.lighting2Speed = 0;
    lighting.lighting2Brightness = 0;
    lighting.lighting2FixedColor = 0;
}

} // namespace

std::u16string ProfileRecord::settingKey(int index) const {
    if (index < 0 || index >= PROFILE_SETTING_COUNT) {
        return {};
    }
    return settings[static_cast<size_t>(index)].key;
}

std::u16string ProfileRecord::settingValue(int index) const {
    if (index < 0 || index >= PROFILE_SETTING_COUNT) {
        return {};
    }
    return settings[static_cast<size_t>(index)].value;
}

int64_t ProfileRecord::settingNumber(int index) const {
    if (index < 0 || index >= PROFILE_SETTING_COUNT) {
        return 0;
    }
    // Parsed each call from the stored text.
    return parseDecimal(settings[static_cast<size_t>(index)].value);
}

void ProfileRecord::setSettingValue(int index, std::u16string value) {
    if (index < 0 || index >= PROFILE_SETTING_COUNT) {
        return;
    }
    settings[static_cast<size_t>(index)].value = std::move(value);
}

void ProfileRecord::setSettingNumber(int index, int64_t value) {
    // Cast to int32_t before formatting, so 4294967297 is stored as "1".
    setSettingValue(index, decimalText(static_cast<int32_t>(value)));
}

void ProfileRecord::setSettingFlag(int index, bool flag) {
    setSettingValue(index, flag ? u"1" : u"0");
}

ButtonAssignment* ProfileRecord::button(int index) {
    if (index < 0 || index >= BUTTON_COUNT) {
        return nullptr;
    }
    return &buttons[static_cast<size_t>(index)];
}

const ButtonAssignment* ProfileRecord::button(int index) const {
    if (index < 0 || index >= BUTTON_COUNT) {
        return nullptr;
    }
    return &buttons[static_cast<size_t>(index)];
}

void ResetProfileToDefaults(ProfileRecord& profile, int index, uint16_t sensorId,
                            const TextTable& texts, const MouseModel& mouse) {
    for (int i = 0; i < PROFILE_SETTING_COUNT; ++i) {
        TextSetting& setting = profile.settings[static_cast<size_t>(i)];
        setting.key = kSettingDefaults[i].key;
        if (kSettingDefaults[i].value != nullptr) {
            setting.value = kSettingDefaults[i].value;
        } else if (index >= 0 && index < PROFILE_COUNT) {
            // Profile indices 0..4 take table entries 85..89; index 2, for example, takes entry
            // 87. Any other index gets "Profile" plus index+1, so index 5 gives "Profile6".
            setting.value = texts[85 + index];
        } else {
            setting.value = u"Profile" + decimalText(static_cast<uint32_t>(index + 1));
        }
    }
    for (int k = 0; k < BUTTON_COUNT; ++k) {
        ButtonAssignment& button = profile.buttons[static_cast<size_t>(k)];
        // Buttons past the mouse's count, such as 6 and 7 on a six-button mouse, get an empty
        // label and a zero FunctionCode.
        const bool own = k < mouse.buttonCount();
        button.label = own ? texts[mouse.buttons[static_cast<size_t>(k)].labelText] : u"";
        button.code = own ? mouse.buttons[static_cast<size_t>(k)].code : FunctionCode{};
        button.macroIndex = 0;
        button.macro.Clear();
    }
    profile.pollingRateName = u"500HZ";
    profile.pollingRate = {2, 0, 0};
    resetLighting(profile.lighting, texts);
    ResetDpiToSensorDefaults(profile, sensorId, mouse);
}

void ResetDpiToSensorDefaults(ProfileRecord& profile, uint16_t sensorId, const MouseModel& mouse) {
    profile.dpi.dpiEnableMask = 0x3F;
    // For a sensor the mouse does not know, the DPI levels are left as they were. The other fields
    // are still reset.
    if (const SensorTraits* sensor = mouse.sensor(sensorId)) {
        profile.dpi.dpiLevel = sensor->defaultLevels;
    }
    profile.dpi.currentDpiLevel = 1;
    profile.dpi.dpiLevelColor = kDpiLevelColours;
    profile.angleSnap = 0;
    profile.liftDetection = 2;
}

std::string ProfileInText(int index) {
    return "profile " + std::to_string(index + 1);
}

} // namespace varlo
