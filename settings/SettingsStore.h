// The process's settings: application settings, the five profiles, the sensor, the texts and the
// folders every file path is built from. Plain data; whoever edits a field marks and saves.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/FileFingerprints.h"
#include "model/MouseModel.h"
#include "settings/AppSettings.h"
#include "settings/ProfileRecord.h"
#include "settings/TextTable.h"

namespace varlo {

struct SettingsStore {
    // The mouse the settings are for: its buttons, lighting modes, rates and sensors.
    const MouseModel* mouse = &DefaultMouse();
    AppSettingsTable appSettings;
    std::array<ProfileRecord, PROFILE_COUNT> profiles;
    uint16_t sensorId = 0x3335;
    TextTable texts;
    std::filesystem::path dataFolder; // holds config/
    // The data folder when the start was told which (chosenDataFolder), else empty.
    std::filesystem::path chosenDataFolder;
    std::filesystem::path exeFolder;
    // What loading had to repair, and where the old files were kept, for the user to read. The
    // caller shows them (standard error, the window's notice) and clears them.
    std::vector<std::string> notices;
    // What was last read from or written to each file of the data folder (the loads and saves
    // record it), so that a save can tell when another program changed a file meanwhile.
    FileFingerprints fingerprints;

    // The active profile: the CurrentProfile text is the one source of truth (the pages and the
    // device link read it; a switch writes it). A value outside 0..4 means profile 0.
    int activeProfileIndex() const;
    ProfileRecord& activeProfile() { return profiles[static_cast<size_t>(activeProfileIndex())]; }
    const ProfileRecord& activeProfile() const {
        return profiles[static_cast<size_t>(activeProfileIndex())];
    }

    // A stored path ("config\default0.psf") as a file name: '\' becomes '/', and a relative path
    // is taken inside dataFolder. Empty text gives an empty path. Profile files go through
    // ProfileSlotFile, which also checks where the path leads.
    std::filesystem::path resolvePath(const std::u16string& stored) const;
    std::filesystem::path configFile(const char* name) const {
        return dataFolder / "config" / name;
    }

    void ResetProfileToDefaults(int index);
};

// $VARLO_DATA_DIR, else $XDG_CONFIG_HOME/GamingMouseData20230410A (an absolute one), else
// $HOME/.config/GamingMouseData20230410A (an absolute HOME); empty when none of them says where:
// a folder made under whatever folder the program started in would not be found from another.
std::filesystem::path defaultDataFolder();
// The data folder a start was told to use, made absolute: `argument` (--data-dir) when given,
// else $VARLO_DATA_DIR when set; empty when the start takes the default one. What starts the
// program again (the session's autostart) names it, so it starts on the same folder.
std::filesystem::path chosenDataFolder(const std::string& argument);
// Said when defaultDataFolder() is empty.
inline constexpr const char* kNoDataFolder =
    "cannot tell where the data folder is: HOME is not set to an absolute path and neither "
    "VARLO_DATA_DIR nor XDG_CONFIG_HOME is set; set HOME (or XDG_CONFIG_HOME, or VARLO_DATA_DIR "
    "to the data folder itself), or give --data-dir";

} // namespace varlo
