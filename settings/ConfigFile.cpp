#include "settings/ConfigFile.h"

#include "common/CStdioFileEx.h"
#include "common/NumberParse.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileSlotPath.h"

namespace varlo {

namespace {

uint16_t parseSensor(const std::u16string& text) {
    return static_cast<uint16_t>(parseHex(text) & 0xFFFF);
}

} // namespace

bool ReadConfiguration(CStdioFileEx& file, AppSettingsTable& settings) {
    std::u16string line;
    if (!file.ReadString(line) || line != u"[Setting]") {
        return false;
    }
    int stored = 0;
    while (file.ReadString(line)) {
        if (stored == APP_SETTING_COUNT) {
            return false; // a 17th line
        }
        const size_t equals = line.find(u'=');
        if (equals == std::u16string::npos || equals < 1 || equals + 1 >= line.size()) {
            return false;
        }
        settings.pairs[static_cast<size_t>(stored)] = {line.substr(0, equals),
                                                       line.substr(equals + 1)};
        ++stored;
    }
    return !file.failed();
}

std::string ConfigurationBytes(const AppSettingsTable& settings) {
    CStdioFileEx file;
    file.OpenMemoryOutput();
    file.WriteString(u"[Setting]\n");
    for (const TextSetting& pair : settings.pairs) {
        file.WriteString(pair.key + u"=" + pair.value + u"\n");
    }
    file.Close();
    return file.TakeOutput();
}

SaveResult SaveConfiguration(SettingsStore& store) {
    return WriteRecorded(store.configFile("config.ini"), ConfigurationBytes(store.appSettings),
                         &store.fingerprints);
}

bool ReloadConfiguration(SettingsStore& store) {
    const std::filesystem::path path = store.configFile("config.ini");
    AppSettingsTable candidate; // as the start-up load reads it
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::kReadFlags) || !ReadConfiguration(file, candidate)) {
        return false;
    }
    store.fingerprints.Record(path, file.FingerprintToEnd(),
                              FingerprintOf(ConfigurationBytes(candidate)));
    store.appSettings = std::move(candidate);
    return true;
}

SaveResult SaveCurrentProfileIndex(SettingsStore& store) {
    return SaveConfiguration(store);
}

ConfigLoadResult LoadConfiguration(SettingsStore& store) {
    ConfigLoadResult result;
    const std::filesystem::path path = store.configFile("config.ini");
    {
        CStdioFileEx file;
        result.configValid =
            file.Open(path, CStdioFileEx::kReadFlags) && ReadConfiguration(file, store.appSettings);
        if (result.configValid) {
            store.fingerprints.Record(path, file.FingerprintToEnd(),
                                      FingerprintOf(ConfigurationBytes(store.appSettings)));
        }
    }
    if (!result.configValid) {
        std::error_code error;
        const bool existed = std::filesystem::exists(path, error);
        // Keep what the user had before defaults replace it.
        const auto kept = KeepAsBad(path);
        result.configKept = kept.has_value();
        if (kept) {
            store.notices.push_back(path.string() + " could not be read; it was kept as " +
                                    kept->string() +
                                    " and the settings and all five profiles start again from "
                                    "their defaults");
        } else if (existed) {
            store.notices.push_back(path.string() +
                                    " could not be read and is replaced by the defaults");
        }
        store.appSettings.setDefaults();
        result.saved += SaveConfiguration(store);
        store.sensorId = parseSensor(store.appSettings.settingValue(AS_Sensor));
        const auto slotFiles = ProfileSlotFiles(store);
        for (int i = 0; i < PROFILE_COUNT; ++i) {
            const std::filesystem::path& profileFile = slotFiles[static_cast<size_t>(i)];
            if (const auto keptProfile = KeepAsBad(profileFile)) {
                store.notices.push_back(ProfileInText(i) + ": " + profileFile.string() +
                                        " was kept as " + keptProfile->string() +
                                        " and the profile starts again from its defaults");
            }
            store.ResetProfileToDefaults(i);
            result.saved += SaveProfileFile(store, i);
        }
    }
    result.slotPathsReplaced = VetProfileSlotPaths(store);
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        LoadProfileFile(store, i, &result.saved);
    }
    store.sensorId = parseSensor(store.appSettings.settingValue(AS_Sensor));
    const auto previous =
        static_cast<uint16_t>(~parseSensor(store.appSettings.settingValue(AS_PreST)) & 0xFFFF);
    if (previous != store.sensorId) {
        result.sensorChanged = true;
        store.appSettings.SetPreviousSensorText(static_cast<uint16_t>(~store.sensorId & 0xFFFF));
        // Start-up has not chosen a profile yet at this point: the first one becomes active.
        store.appSettings.setCurrentProfile(0);
        result.saved += SaveConfiguration(store);
        for (ProfileRecord& profile : store.profiles) {
            ResetDpiToSensorDefaults(profile, store.sensorId);
        }
        result.saved += SaveAllProfiles(store);
    }
    return result;
}

} // namespace varlo
