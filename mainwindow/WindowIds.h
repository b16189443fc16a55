// The main window's numbers in one place: control ids (which are also the controls' notification
// message numbers), the other messages it handles, its timers and popup slots. Tests use them.
#pragma once

#include "platform/Geometry.h"

namespace varlo::ids {

// ---- controls, group 0 --------------------------------------------------------------------
constexpr int MousePicture = 3400; // also the nine number badges
constexpr int BatteryGauge = 3406;
constexpr int BatteryText = 3405;
constexpr int BatteryLegendDot = 3401;
constexpr int BatteryLegendText = 3402;
constexpr int MovingLightText = 3403; // the captions beside the two option boxes
constexpr int MotionWakeText = 3404;
constexpr int PowerDial = 3500;
constexpr int PowerCaption = 3407;
constexpr int MovingLightCheck = 3501;
constexpr int MotionWakeCheck = 3504;
constexpr int CloseButton = 2001;
constexpr int MinimiseButton = 2002;
constexpr int FirstButtonBox = 2013; // 2013..2020, the ninth 2021
constexpr int NinthButtonBox = 2021;
constexpr int MacroManagerButton = 2062;
constexpr int ProfileListBox = 3100;
constexpr int FirstProfileSlot = 2049; // 2049..2053
constexpr int AddProfileButton = 2071;
constexpr int EditProfileButton = 2068;
constexpr int ExportProfileButton = 2069;
constexpr int ImportProfileButton = 2070;
constexpr int ButtonsHeading = 3008;
constexpr int BatteryHeading = 3007;
constexpr int PowerHeading = 3010;
constexpr int ProfileHeading = 3009;
constexpr int DpiHeader = 3001;
constexpr int LightingHeader = 3002;
constexpr int PointerHeader = 3003;
constexpr int PollingHeader = 3004;
constexpr int LiftOffHeader = 3011;
constexpr int DebounceHeader = 3012;
constexpr int ApplyButton = 2047;
constexpr int FactoryButton = 2045;
constexpr int ProfileMenuButton = 3502;
constexpr int VersionText = 3021;
constexpr int WebLink = 3503;

// ---- DPI section (group 1), level k = 0..7 ----------------------------------------------
constexpr int DpiEnable = 3260;
constexpr int DpiColour = 3270;
constexpr int DpiSlider = 3280;
constexpr int DpiLevelButton = 3290;
constexpr int DpiBar = 3300;

// ---- lighting section (group 2) -----------------------------------------------------------
constexpr int LightingModeBox = 3120;
constexpr int BrightnessCaption = 3162;
constexpr int BrightnessTrack = 3191;
constexpr int BrightnessSlider = 3220;
constexpr int BrightnessValue = 3230;
constexpr int SpeedCaption = 3163;
constexpr int SpeedTrack = 3190;
constexpr int SpeedSlider = 3200;
constexpr int SpeedValue = 3210;
constexpr int ColourCaption = 3161;
constexpr int FirstColourSlot = 3180; // 3180..3187
constexpr int DirectionCaption = 3164;
constexpr int DirectionUp = 3240;
constexpr int DirectionDown = 3250;

// ---- Windows pointer section (group 3) ----------------------------------------------------
constexpr int MouseSettingsButton = 3330;
constexpr int PointerSpeedSlider = 2043;
constexpr int AccelerationCheck = 2030;
constexpr int ScrollByLines = 2009;
constexpr int ScrollByPages = 2010;
constexpr int WheelSpeedSlider = 2041;
constexpr int DoubleClickSlider = 2044;

// ---- polling rate (group 4), lift-off (5), debounce (6) ----------------------------------
constexpr int Rate125 = 3030;
constexpr int Rate250 = 3031;
constexpr int Rate500 = 3032;
constexpr int Rate1000 = 3033;
constexpr int FirstRateCaption = 3142; // 3142..3145
constexpr int PollingBox = 3110;
constexpr int LiftOff1 = 3510;
constexpr int LiftOff2 = 3511;
constexpr int DebounceTrack = 3531;
constexpr int DebounceSlider = 3530;
constexpr int DebounceValue = 3532;

// ---- timers ------------------------------------------------------------------------------
constexpr int TIMER_SLOT_FIRST = 1; // 1..8: colour slot i+1
constexpr int TIMER_LEFT_CLICK_NOTICE = 20;
constexpr int TIMER_APPLY = 30;
constexpr int TIMER_OSD = 50;
constexpr int TIMER_PROFILE_ACTION = 60;
constexpr int TIMER_SAVE = 70;
constexpr int TIMER_NO_MOUSE = 80;
constexpr int TIMER_WATCHDOG = 110;

// ---- popup slots -------------------------------------------------------------------------
constexpr int SLOT_MAIN_MENU = 0; // also the lighting, polling and profile list menus
constexpr int SLOT_PROFILE_MENU = 1;
constexpr int SLOT_PROFILE_ACTIONS = 2;
constexpr int SLOT_DPI_MENU = 3;
constexpr int SLOT_LOCK_MENU = 4;
constexpr int SLOT_WINDOWS_MENU = 5;
constexpr int SLOT_OFFICE_MENU = 6;
constexpr int SLOT_MEDIA_MENU = 7;

} // namespace varlo::ids
