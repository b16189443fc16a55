// config.ini: the application settings; loading it also loads the five profiles.
#pragma once

#include "settings/SettingsStore.h"

namespace varlo {

struct ConfigLoadResult {
    bool configValid = false;   // the file was read as it was
    bool configKept = false;    // a damaged file was kept as config.ini.bad
    bool sensorChanged = false; // the DPI settings were reset for a new sensor
};

ConfigLoadResult LoadConfiguration(SettingsStore& store);
bool SaveConfiguration(const SettingsStore& store);
// CurrentProfile := the pages' integer copy, then save.
bool SaveCurrentProfileIndex(SettingsStore& store);

} // namespace varlo
