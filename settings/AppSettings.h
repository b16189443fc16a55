// The sixteen application settings of config.ini, kept by position.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/TextSetting.h"

namespace varlo {

constexpr int APP_SETTING_COUNT = 16;

enum AppSettingIndex : int {
    AS_Sensor,
    AS_PreST,
    AS_Mac_ID,
    AS_DataChange,
    AS_CurrentProfile,
    AS_ProfileShowCount,
    AS_ProfileShowList0,
    AS_ProfileSlot0URL = AS_ProfileShowList0 + 5,
};

class AppSettingsTable {
public:
    std::array<TextSetting, APP_SETTING_COUNT> pairs;

    // Every pair to its key and default value.
    void setDefaults();

    // Copies; an index past the end gives an empty string.
    std::u16string settingKey(int index) const;
    std::u16string settingValue(int index) const;
    void setValue(int index, std::u16string value);

    // Decimal getters and setters of the profile bar; setters only change memory.
    int currentProfileSetting() const;
    void setCurrentProfile(int index);
    int profileShowCount() const;
    void setProfileShowCount(int count);
    int profileShowList(int position) const; // position outside 0..4 gives 0
    void setProfileShowList(int position, int profileIndex);

    void SetSensorText(uint16_t sensorId);
    void SetPreviousSensorText(uint16_t value);

    // The stored text of ProfileSlot<i>URL (empty for i outside 0..4).
    std::u16string profileFilePath(int profileIndex) const;
};

// Default key/value of one position.
const TextSetting& appSettingDefault(int index);

} // namespace varlo
