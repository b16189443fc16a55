#include "settings/ConfigFile.h"

#include "common/CStdioFileEx.h"
#include "common/NumberParse.h"
#include "settings/ProfileFile.h"

namespace varlo {

namespace {

// Steps 1 to 4 of the load: true when the file is valid (pairs it reaches are stored).
bool readConfiguration(const std::filesystem::path& path, AppSettingsTable& settings) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::kReadFlags)) {
        return false;
    }
    std::u16string line;
    if (!file.ReadString(line) || line != u"[Setting]") {
        return false;
    }
    int stored = 0;
    while (file.ReadString(line)) {
        if (stored == APP_SETTING_COUNT) {
            return false; // a 17th line
        }
        size_t equals = line.find(u'=');
        if (equals == std::u16string::npos || equals < 1 || equals + 1 >= line.size()) {
            return false;
        }
        settings.pairs[static_cast<size_t>(stored)] = {line.substr(0, equals),
                                                       line.substr(equals + 1)};
        ++stored;
    }
    return !file.failed();
}

uint16_t parseSensor(const std::u16string& text) {
    return static_cast<uint16_t>(parseHex(text) & 0xFFFF);
}

} // namespace

bool SaveConfiguration(const SettingsStore& store) {
    CStdioFileEx file;
    if (!file.Open(store.configFile("config.ini"), CStdioFileEx::kWriteFlags)) {
        return false;
    }
    file.WriteString(u"[Setting]\n");
    for (const TextSetting& pair : store.appSettings.pairs) {
        file.WriteString(pair.key + u"=" + pair.value + u"\n");
    }
    return file.Close();
}

bool SaveCurrentProfileIndex(SettingsStore& store) {
    store.appSettings.setCurrentProfile(store.currentProfile);
    return SaveConfiguration(store);
}

ConfigLoadResult LoadConfiguration(SettingsStore& store) {
    ConfigLoadResult result;
    const std::filesystem::path path = store.configFile("config.ini");
    result.configValid = readConfiguration(path, store.appSettings);
    if (!result.configValid) {
        // Keep what the user had before defaults replace it.
        result.configKept = keepAsBad(path);
        store.appSettings.setDefaults();
        SaveConfiguration(store);
        store.sensorId = parseSensor(store.appSettings.settingValue(AS_Sensor));
        for (int i = 0; i < PROFILE_COUNT; ++i) {
            const std::u16string stored = store.appSettings.profileFilePath(i);
            keepAsBad(store.resolvePath(stored));
            store.ResetProfileToDefaults(i);
            SaveProfileFile(store, i, stored);
        }
    }
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        LoadProfileFile(store, i, store.appSettings.profileFilePath(i));
    }
    store.sensorId = parseSensor(store.appSettings.settingValue(AS_Sensor));
    const auto previous =
        static_cast<uint16_t>(~parseSensor(store.appSettings.settingValue(AS_PreST)) & 0xFFFF);
    if (previous != store.sensorId) {
        result.sensorChanged = true;
        store.appSettings.SetPreviousSensorText(static_cast<uint16_t>(~store.sensorId & 0xFFFF));
        SaveCurrentProfileIndex(store);
        for (ProfileRecord& profile : store.profiles) {
            ResetDpiToSensorDefaults(profile, store.sensorId);
        }
        SaveAllProfiles(store);
    }
    return result;
}

} // namespace varlo
