/*
 * Holds the application settings as sixteen key/value pairs in a fixed order, with typed accessors
 * for the profile bar and sensor entries that convert to and from the stored text. The defaults
 * table follows AppSettingIndex: six single settings, then the five ProfileShowList entries at 6
 * to 10 and the five slot paths at 11 to 15.
 */
#include "settings/AppSettings.h"

#include "common/NumberParse.h"
#include "common/Utf16.h"

namespace varlo {

namespace {
const std::array<TextSetting, APP_SETTING_COUNT> kDefaults = {{
    {u"Sensor", u"0x3335"},
    {u"PreST", u"0xCCCA"},
    {u"Mac_ID", u"0xFFFFFFFF"},
    {u"DataChange", u"0x1234"},
    {u"CurrentProfile", u"0"},
    {u"ProfileShowCount", u"3"},
    {u"ProfileShowList0", u"0"},
    {u"ProfileShowList1", u"1"},
    {u"ProfileShowList2", u"2"},
    {u"ProfileShowList3", u"3"},
    {u"ProfileShowList4", u"4"},
    {u"ProfileSlot0URL", u"config\\default0.psf"},
    {u"ProfileSlot1URL", u"config\\default1.psf"},
    {u"ProfileSlot2URL", u"config\\default2.psf"},
    {u"ProfileSlot3URL", u"config\\default3.psf"},
    {u"ProfileSlot4URL", u"config\\default4.psf"},
}};

int32_t decimalSetting(const std::u16string& text) {
    return static_cast<int32_t>(parseDecimal(text));
}
} // namespace

const TextSetting& appSettingDefault(int index) {
    // The index must lie in 0..APP_SETTING_COUNT - 1; it is used here without a check.
    return kDefaults[static_cast<size_t>(index)];
}

void AppSettingsTable::setDefaults() {
    pairs = kDefaults;
}

std::u16string AppSettingsTable::settingKey(int index) const {
    return index >= 0 && index < APP_SETTING_COUNT ? pairs[static_cast<size_t>(index)].key
                                                   : std::u16string();
}

std::u16string AppSettingsTable::settingValue(int index) const {
    return index >= 0 && index < APP_SETTING_COUNT ? pairs[static_cast<size_t>(index)].value
                                                   : std::u16string();
}

void AppSettingsTable::setValue(int index, std::u16string value) {
    // An index outside the table is ignored, so nothing is written past the array.
    if (index >= 0 && index < APP_SETTING_COUNT) {
        pairs[static_cast<size_t>(index)].value = std::move(value);
    }
}

int AppSettingsTable::currentProfileSetting() const {
    // The stored text is parsed as decimal and narrowed to int32_t.
    return decimalSetting(pairs[AS_CurrentProfile].value);
}

void AppSettingsTable::setCurrentProfile(int index) {
    setValue(AS_CurrentProfile, decimalText(index));
}

int AppSettingsTable::profileShowCount() const {
    return decimalSetting(pairs[AS_ProfileShowCount].value);
}

void AppSettingsTable::setProfileShowCount(int count) {
    setValue(AS_ProfileShowCount, decimalText(count));
}

int AppSettingsTable::profileShowList(int position) const {
    if (position < 0 || position >= 5) {
        return 0;
    }
    // Positions map onto consecutive pairs: position 2 reads AS_ProfileShowList0 + 2, which is
    // index 8.
    return decimalSetting(pairs[static_cast<size_t>(AS_ProfileShowList0 + position)].value);
}

void AppSettingsTable::setProfileShowList(int position, int profileIndex) {
    if (position >= 0 && position < 5) {
        setValue(AS_ProfileShowList0 + position, decimalText(profileIndex));
    }
}

void AppSettingsTable::SetSensorText(uint16_t sensorId) {
    // The text is in the hexadecimal form that the config reader parses back.
    setValue(AS_Sensor, sensorHexText(sensorId));
}

void AppSettingsTable::SetPreviousSensorText(uint16_t value) {
    setValue(AS_PreST, sensorHexText(value));
}

std::u16string AppSettingsTable::profileFilePath(int profileIndex) const {
    if (profileIndex < 0 || profileIndex >= 5) {
        return {};
    }
    // The path is returned as stored, with no conversion; slot 4 is pairs[15].
    return pairs[static_cast<size_t>(AS_ProfileSlot0URL + profileIndex)].value;
}

} // namespace varlo
