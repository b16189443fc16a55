// Varlo's own settings, which the maker's files do not hold, in "varlo.conf" of the data folder
// (UTF-8 "key=value" lines), so that config.ini and the profiles stay as the maker's tool writes
// them: starting with the session, the battery level that warns, the warnings already given
// in the discharge under way (so that a restart does not warn again), and whether profiles
// follow the program in front.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "common/FileFingerprints.h"
#include "common/SaveResult.h"

namespace varlo {

struct VarloOptions {
    bool autostart = false;
    int lowBatteryPercent = 15; // 0: no warning
    int lowBatteryWarned = 0;   // LowBatteryWatch::warned(): 0, 1 (threshold) or 2 (5 %)
    bool followPrograms = true; // profiles follow the program in front

    bool operator==(const VarloOptions&) const = default;
};

// A longer varlo.conf is not read (it holds a few short lines).
inline constexpr size_t kVarloOptionsLimit = 64 * 1024;

std::filesystem::path VarloOptionsFile(const std::filesystem::path& dataFolder);
std::string VarloOptionsBytes(const VarloOptions& options);
// Missing file or keys: the defaults; unknown keys and bad values are ignored. A FIFO, a device
// or a file over the limit is not read (the defaults). What was read is recorded in `prints`.
VarloOptions LoadVarloOptions(const std::filesystem::path& dataFolder,
                              FileFingerprints* prints = nullptr);
SaveResult SaveVarloOptions(const std::filesystem::path& dataFolder, const VarloOptions& options,
                            FileFingerprints* prints = nullptr);

} // namespace varlo
