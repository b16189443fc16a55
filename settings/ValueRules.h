// The values the mouse takes for each profile field. `varloctl set` refuses anything outside
// them; files (the maker's tool may have written anything) keep their text, the reports get the
// nearest valid value and the loader says so once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/MouseModel.h"
#include "settings/ProfileRecord.h"

namespace varlo {

struct ValueRange {
    int64_t low = 0;
    int64_t high = 0;
    int64_t step = 1; // valid values are low, low + step, ...

    bool holds(int64_t value) const {
        return value >= low && value <= high && (value - low) % step == 0;
    }
    // Clamped into [low, high], then down to a step.
    int64_t nearest(int64_t value) const;
};

inline constexpr ValueRange kPowerDownMinutes{1, 10};
inline constexpr ValueRange kDebounceMs{0, 30, 2};
inline constexpr ValueRange kLiftOffHeight{1, 2};
inline constexpr ValueRange kFlagValue{0, 1};
// The mouse takes six DPI levels: the record's levels 7 and 8 are never sent, so they are
// neither enabled, chosen nor set for it.
inline constexpr int kSentDpiLevels = 6;
inline constexpr uint8_t kSentDpiLevelsMask = 0x3F;
inline constexpr ValueRange kPollingRateIndex{0, 3};
inline constexpr ValueRange kLightingSpeed{0, 2};
inline constexpr ValueRange kLightingBrightness{0, 3};

// The range of a text setting the mouse gets, or none for one kept for the computer only.
const ValueRange* SettingRange(int index);
// A mask the mouse takes: at least one of the six levels on, none of levels 7 and 8.
bool DpiMaskHolds(uint8_t dpiEnableMask);
// 0 .. enabled levels - 1 (of the mask the mouse gets).
ValueRange CurrentDpiLevelRange(uint8_t dpiEnableMask);
// 0 .. stepCount - 1.
ValueRange DpiStepRange(size_t stepCount);

// What the reports carry for each field: always inside its range.
uint8_t SentSetting(const ProfileRecord& profile, int index);
// The six levels' bits of the mask; level 1 alone when none of them is on.
uint8_t SentDpiEnableMask(const DpiSettings& dpi);
uint8_t SentCurrentDpiLevel(const DpiSettings& dpi);
uint16_t SentDpiStep(const DpiSettings& dpi, size_t level, size_t stepCount);
uint8_t SentPollingRateIndex(const ProfileRecord& profile);
uint8_t SentLightingSpeed(const LightingSettings& lighting, size_t mode);
uint8_t SentLightingBrightness(const LightingSettings& lighting, size_t mode);
uint8_t SentLightingDirection(const LightingSettings& lighting, size_t mode);
// How many colour slots (the first ones) the lighting report carries for a mode: the page
// offers exactly those, and `varloctl set` takes no other.
size_t SentLightingColourSlots(size_t mode, const MouseModel& mouse = DefaultMouse());
// Whether colour slot `slot` of `mode` may be taken out of use, counting only the slots the
// report carries (and the page shows): the mode's least colours in use stay. When not,
// `noticeText` gets the text that states that rule (153: at least one colour, 154: at least
// two).
bool MayClearLightingSlot(const LightingSettings& lighting, int mode, int slot, int* noticeText,
                          const MouseModel& mouse = DefaultMouse());

// One sentence per field of profile `index` the mouse would not take, naming the file's key,
// its text and the value sent instead. Lighting values are checked for the profile's mode; DPI
// steps only when the sensor's table is known (`dpiStepCount` > 0).
std::vector<std::string> OutOfRangeNotices(const ProfileRecord& profile, int index,
                                           size_t dpiStepCount,
                                           const MouseModel& mouse = DefaultMouse());

} // namespace varlo
