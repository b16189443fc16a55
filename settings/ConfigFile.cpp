/*
 * Reads, writes and reloads config.ini: a [Setting] header, then one key=value line per
 * application setting. LoadConfiguration reads the file or falls back to defaults and saves them,
 * checks the profile slot files, and loads every profile. It then compares the stored sensor with
 * the previous one to decide whether the profiles' DPI settings are reset. Each read or write
 * records fingerprints in store.fingerprints.
 */
#include "settings/ConfigFile.h"

#include "common/CStdioFileEx.h"
#include "common/FileCheck.h"
#include "common/NumberParse.h"
#include "settings/DataFolderSave.h"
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
    // The header must be exactly the first line; a file without it is rejected.
    if (!file.ReadString(line) || line != u"[Setting]") {
        return false;
    }
    int stored = 0;
    bool blankSeen = false;
    while (file.ReadString(line)) {
        // A line of only spaces, tabs or newlines is blank, and blanks may only end the file.
        if (line.find_first_not_of(u" \t\n") == std::u16string::npos) {
            blankSeen = true;
            continue;
        }
        if (stored == APP_SETTING_COUNT || blankSeen) {
            return false; // a 17th line, or a pair after a blank line
        }
        const size_t equals = line.find(u'=');
        // The key and the value must each have at least one character, so =5 and Sensor= are both
        // rejected.
        if (equals == std::u16string::npos || equals < 1 || equals + 1 >= line.size()) {
            return false;
        }
        // Pairs are stored by position, not matched by key; a file with fewer than sixteen lines
        // leaves the rest of the table as it was.
        settings.pairs[static_cast<size_t>(stored)] = {line.substr(0, equals),
                                                       line.substr(equals + 1)};
        ++stored;
    }
    // A read error after the last line still makes the file invalid.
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

namespace {
constexpr uint32_t kConfigReadFlags = CStdioFileEx::kReadFlags | CStdioFileEx::modeAnyEncoding;
} // namespace

bool ReloadConfiguration(SettingsStore& store) {
    const std::filesystem::path path = store.configFile("config.ini");
    // Reading into a fresh table means a file that fails leaves store.appSettings unchanged.
    AppSettingsTable candidate; // as the start-up load reads it
    CStdioFileEx file;
    if (!file.Open(path, kConfigReadFlags, kConfigFileLimit) ||
        !ReadConfiguration(file, candidate)) {
        return false;
    }
    // Both the file's fingerprint and the fingerprint of the bytes this table would be written as
    // are recorded.
    store.fingerprints.Record(path, file.FingerprintToEnd(),
                              FingerprintOf(ConfigurationBytes(candidate)));
    store.appSettings = std::move(candidate);
    return true;
}

SaveResult SaveCurrentProfileIndex(SettingsStore& store) {
    // The current profile is one of the pairs, so the whole file is rewritten.
    return SaveConfiguration(store);
}

ConfigLoadResult LoadConfiguration(SettingsStore& store) {
    ConfigLoadResult result;
    const std::filesystem::path path = store.configFile("config.ini");
    const FileCheck check = CheckFile(path, kConfigFileLimit);
    // A path that is not a regular file is refused: defaults are used in memory and nothing is
    // saved or loaded.
    if (check.kind == FileCheck::Kind::NotAFile) {
        // Nothing could be read or written there; nothing else is touched either.
        result.refused = DescribeNotAFile(path, check);
        store.appSettings.setDefaults();
        return result;
    }
    {
        CStdioFileEx file;
        // Only a regular file that opens and parses counts; a partly read table is overwritten by
        // setDefaults below.
        result.configValid = check.kind == FileCheck::Kind::Regular &&
                             file.Open(path, kConfigReadFlags, kConfigFileLimit) &&
                             ReadConfiguration(file, store.appSettings);
        if (result.configValid) {
            store.fingerprints.Record(path, file.FingerprintToEnd(),
                                      FingerprintOf(ConfigurationBytes(store.appSettings)));
        }
    }
    if (!result.configValid) {
        // A damaged file costs only itself: it is kept, the settings start again from their
        // defaults, and the profiles are read from their files as ever.
        const auto kept = KeepAsBad(path);
        result.configKept = kept.has_value();
        const std::string why = check.kind == FileCheck::Kind::TooLarge
                                    ? DescribeTooLarge(path, check, "config.ini", kConfigFileLimit)
                                    : path.string() + " could not be read";
        if (kept) {
            store.notices.push_back(why + "; it was kept as " + kept->string() +
                                    " and the settings start again from their defaults (the "
                                    "profiles are read from their own files)");
        } else if (check.kind != FileCheck::Kind::Missing) {
            store.notices.push_back(why + " and is replaced by the defaults");
        }
        store.appSettings.setDefaults();
        // The file is recorded as absent before the defaults are saved.
        store.fingerprints.Record(path, Fingerprint::Absent(), Fingerprint::Absent());
        result.saved += SaveConfiguration(store);
    }
    result.slotPathsReplaced = VetProfileSlotPaths(store);
    const auto slotFiles = ProfileSlotFiles(store);
    // Every slot file is checked before any profile is loaded, so a refusal loads none and leaves
    // the sensor as it was.
    for (const std::filesystem::path& slotFile : slotFiles) {
        if (const FileCheck slot = CheckFile(slotFile, kProfileFileLimit);
            slot.kind == FileCheck::Kind::NotAFile) {
            result.refused = DescribeNotAFile(slotFile, slot);
            return result;
        }
    }
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        LoadProfileFile(store, i, &result.saved);
    }
    store.sensorId = parseSensor(store.appSettings.settingValue(AS_Sensor));
    // PreST holds the complement of the sensor seen last: with Sensor 0x1234, a PreST of 0xEDCB
    // means no change.
    const auto previous =
        static_cast<uint16_t>(~parseSensor(store.appSettings.settingValue(AS_PreST)) & 0xFFFF);
    if (previous != store.sensorId) {
        result.sensorChanged = true;
        // Storing the new complement makes the next start see no change until the sensor differs
        // again.
        store.appSettings.SetPreviousSensorText(static_cast<uint16_t>(~store.sensorId & 0xFFFF));
        // Start-up has not chosen a profile yet at this point: the first one becomes active.
        store.appSettings.setCurrentProfile(0);
        for (ProfileRecord& profile : store.profiles) {
            ResetDpiToSensorDefaults(profile, store.sensorId, *store.mouse);
        }
        // All settings files are saved after the profiles are reset, and the sentences returned in
        // theirsKept become notices.
        const DataFolderSave saved = SaveSettingsFiles(store);
        result.saved += saved.saved;
        for (const std::string& sentence : saved.theirsKept) {
            store.notices.push_back(sentence);
        }
    }
    return result;
}

} // namespace varlo
