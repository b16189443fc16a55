// config.ini: the application settings; loading it also loads the five profiles.
#pragma once

#include "common/SaveResult.h"
#include "settings/SettingsStore.h"

namespace varlo {

class CStdioFileEx;

// The longest config.ini read: sixteen lines, each far longer than any path the program writes.
inline constexpr uint64_t kConfigFileLimit = uint64_t{1} << 20;

struct ConfigLoadResult {
    bool configValid = false;   // the file was read as it was
    bool configKept = false;    // a damaged file was kept as config.ini.bad (or .bad.N)
    bool sensorChanged = false; // the DPI settings were reset for a new sensor
    int slotPathsReplaced = 0;  // stored profile paths refused and replaced by the defaults
    SaveResult saved;           // the files the load had to write and could not
    // A profile's file is no file at all (a FIFO, a folder): said once, nothing is repaired or
    // written, and the profiles stay unread.
    std::string refused;
};

ConfigLoadResult LoadConfiguration(SettingsStore& store);
// Steps 1 to 4 of the load on an open file: true when the file is valid. The pairs it reaches
// are stored whatever the outcome. Blank lines after the last pair are no pairs (editors add
// them); the file is opened with CStdioFileEx::modeAnyEncoding, so that other encodings and
// CR LF line ends read as the same pairs.
bool ReadConfiguration(CStdioFileEx& file, AppSettingsTable& settings);
// The file's bytes for these settings.
std::string ConfigurationBytes(const AppSettingsTable& settings);
SaveResult SaveConfiguration(SettingsStore& store);
// Reads config.ini again into store.appSettings; false (nothing changed) when it does not read.
bool ReloadConfiguration(SettingsStore& store);
// CurrentProfile already holds the active profile; this saves it with the rest.
SaveResult SaveCurrentProfileIndex(SettingsStore& store);

} // namespace varlo
