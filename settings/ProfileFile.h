// Profile setting files (.psf): one whole profile in a fixed line order.
#pragma once

#include <filesystem>

#include "settings/SettingsStore.h"

namespace varlo {

// Writes the 105 lines. False when the file could not be written (the old one stays).
bool WriteProfileFile(const ProfileRecord& profile, const std::filesystem::path& path);
// Reads into `profile`; fields the file does not hold (three macro bytes) keep their values.
// On failure `profile` may be partly filled: callers read into a copy.
bool ReadProfileFile(const std::filesystem::path& path, ProfileRecord& profile);

bool SaveProfileFile(const SettingsStore& store, int index, const std::u16string& storedPath);
// Loads profile `index`; on failure it is reset to defaults and written to its own slot file
// (a damaged slot file is kept as "<name>.bad" first).
bool LoadProfileFile(SettingsStore& store, int index, const std::u16string& storedPath);
bool SaveAllProfiles(const SettingsStore& store);

// Reads a chosen file into profile `index`, then saves the configuration and all profiles.
// A file that does not parse changes nothing and gives false.
bool ImportProfile(SettingsStore& store, int index, const std::filesystem::path& file);
bool ExportProfile(const SettingsStore& store, int index, const std::filesystem::path& file);

} // namespace varlo
