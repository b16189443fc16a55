// One of the five profiles: everything the mouse holds, plus values kept for the computer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/Colour.h"
#include "common/FunctionCode.h"
#include "macros/MacroKey.h"
#include "settings/TextSetting.h"

namespace varlo {

// The stored record's sizes: a mouse's description (model/MouseModel) fits inside them.
constexpr int PROFILE_COUNT = 5;
constexpr int BUTTON_COUNT = 8;
constexpr int LIGHTING_MODE_COUNT = 10;
constexpr int LIGHTING_SLOT_COUNT = 10;
constexpr int DPI_LEVEL_COUNT = 8;
constexpr int PROFILE_SETTING_COUNT = 20;

// The kinds of function the program itself looks at; the menus hold the rest.
namespace function_kind {
inline constexpr uint8_t MouseButton = 0x10; // param1: the button bit
inline constexpr uint8_t Macro = 0x90;       // param1: slot and loop type, param2: loop count
} // namespace function_kind

inline constexpr FunctionCode kLeftClick{function_kind::MouseButton, 0x01, 0x00};

struct ButtonAssignment {
    std::u16string label;
    FunctionCode code;
    int32_t macroIndex = 0;
    MacroKey macro; // this button's own copy of the macro it plays
    bool operator==(const ButtonAssignment&) const = default;
};

struct LightingSettings {
    uint8_t lighting1OnOff = 1;
    std::u16string lighting1Name;
    std::array<uint8_t, 3> lighting1Mode{};
    std::array<uint8_t, LIGHTING_MODE_COUNT> lighting1Speed{};
    std::array<uint8_t, LIGHTING_MODE_COUNT> lighting1Brightness{};
    std::array<std::array<uint8_t, LIGHTING_SLOT_COUNT>, LIGHTING_MODE_COUNT>
        lighting1ColorSelected{};
    std::array<std::array<Colour, LIGHTING_SLOT_COUNT>, LIGHTING_MODE_COUNT> lighting1FixedColor{};
    std::array<uint8_t, LIGHTING_MODE_COUNT> lighting1Direction{};
    uint8_t lighting2OnOff = 1;
    std::u16string lighting2Name;
    std::array<uint8_t, 3> lighting2Mode{};
    uint8_t lighting2Speed = 2;
    uint8_t lighting2Brightness = 100;
    Colour lighting2FixedColor = 0;
    bool operator==(const LightingSettings&) const = default;
};

struct DpiSettings {
    uint8_t dpiEnableMask = 0x7F;
    std::array<uint16_t, DPI_LEVEL_COUNT> dpiLevel{};
    uint8_t currentDpiLevel = 0;
    std::array<Colour, DPI_LEVEL_COUNT> dpiLevelColor{};
    bool operator==(const DpiSettings&) const = default;
};

// Index of each text setting, in record and file order.
enum ProfileSettingIndex : int {
    PS_ProfileName,
    PS_GameFile0,
    PS_GameFile1,
    PS_GameFile2,
    PS_DoubleClickSpeed,
    PS_PointerSpeed,
    PS_AccelerationEnable,
    PS_ScrollWheelSpeed,
    PS_ScrollWheelPageEnable,
    PS_TiltSpeed,
    PS_Sensitivity_X,
    PS_Sensitivity_Y,
    PS_XYSynchronous,
    PS_X_DPI,
    PS_Y_DPI,
    PS_MoveLightingOnOffMode,
    PS_PowerDownTime,
    PS_LiftDetectionHeight,
    PS_KeyDebounce,
    PS_MotionWakeup,
};

struct ProfileRecord {
    // A freshly constructed record is "empty": empty texts, zero codes, the few non-zero
    // lighting and DPI values of the member initialisers. Defaults come from
    // ResetProfileToDefaults.
    std::array<TextSetting, PROFILE_SETTING_COUNT> settings;
    std::array<ButtonAssignment, BUTTON_COUNT> buttons;
    std::u16string pollingRateName;
    std::array<uint8_t, 3> pollingRate{};
    LightingSettings lighting;
    DpiSettings dpi;
    uint8_t angleSnap = 0;
    uint8_t liftDetection = 0;

    bool operator==(const ProfileRecord&) const = default;

    // Copies; an index past the end gives an empty string.
    std::u16string settingKey(int index) const;
    std::u16string settingValue(int index) const;
    // The value parsed base 10 (0 for empty text).
    int64_t settingNumber(int index) const;
    void setSettingValue(int index, std::u16string value);
    void setSettingNumber(int index, int64_t value); // "%d"
    void setSettingFlag(int index, bool flag);       // "0" / "1"

    // None for an index outside 0..7.
    ButtonAssignment* button(int index);
    const ButtonAssignment* button(int index) const;

    std::u16string lighting1Name() const { return lighting.lighting1Name; }
    std::u16string lighting2Name() const { return lighting.lighting2Name; }

    // Typed setters the pages use.
    void setDoubleClickSpeed(int value) { setSettingNumber(PS_DoubleClickSpeed, value); }
    void setPointerSpeed(int value) { setSettingNumber(PS_PointerSpeed, value); }
    void setAccelerationEnable(bool flag) { setSettingFlag(PS_AccelerationEnable, flag); }
    void setScrollWheelSpeed(int value) { setSettingNumber(PS_ScrollWheelSpeed, value); }
    void setScrollWheelPageEnable(bool flag) { setSettingFlag(PS_ScrollWheelPageEnable, flag); }
    void setTiltSpeed(int value) { setSettingNumber(PS_TiltSpeed, value); }
    void setXDpi(int value) { setSettingNumber(PS_X_DPI, value); }
    void setMoveLightingOnOffMode(int value) { setSettingNumber(PS_MoveLightingOnOffMode, value); }
    void setPowerDownTime(int value) { setSettingNumber(PS_PowerDownTime, value); }
    void setLiftDetectionHeight(int value) { setSettingNumber(PS_LiftDetectionHeight, value); }
    void setKeyDebounce(int value) { setSettingNumber(PS_KeyDebounce, value); }
    void setMotionWakeup(int value) { setSettingNumber(PS_MotionWakeup, value); }
    void setProfileName(std::u16string name) { setSettingValue(PS_ProfileName, std::move(name)); }
};

class TextTable;
struct MouseModel;
const MouseModel& DefaultMouse();

// Every field to its default; `index` only picks the default name. DPI defaults follow `sensorId`.
// Buttons past the mouse's own are left empty.
void ResetProfileToDefaults(ProfileRecord& profile, int index, uint16_t sensorId,
                            const TextTable& texts, const MouseModel& mouse = DefaultMouse());
// DPI mask, levels (for a known sensor), current level, colours, angle snap and lift detection.
void ResetDpiToSensorDefaults(ProfileRecord& profile, uint16_t sensorId,
                              const MouseModel& mouse = DefaultMouse());

// Profile `index` (0..4) as a sentence a person reads names it: "profile 1" for index 0, as the
// window's profile bar numbers them. File names keep theirs (default0.psf).
std::string ProfileInText(int index);

} // namespace varlo
