/*
 * Reads and writes varlo.conf as key=value lines whose values are integers. Loading starts from
 * the defaults and overwrites a field only with a value in its range, so the last valid line for a
 * key wins. It records in `prints` both the bytes found on disk, or Absent when none were read,
 * and the bytes these options would be saved as.
 */
#include "desktop/VarloOptions.h"

#include <charconv>
#include <sstream>
#include <string>

#include "common/SmallFile.h"

namespace varlo {

std::filesystem::path VarloOptionsFile(const std::filesystem::path& dataFolder) {
    return dataFolder / "varlo.conf";
}

VarloOptions LoadVarloOptions(const std::filesystem::path& dataFolder, FileFingerprints* prints) {
    VarloOptions options;
    const std::filesystem::path path = VarloOptionsFile(dataFolder);
    const SmallFile file = ReadSmallFile(path, kVarloOptionsLimit);
    const std::string& bytes = file.bytes;
    std::istringstream in(bytes);
    std::string line;
    // Only the first 1000 lines are looked at; any later ones are ignored.
    for (int lines = 0; lines < 1000 && std::getline(in, line); ++lines) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        // Neither side is trimmed: in `Autostart = 1` the key `Autostart ` matches nothing and the
        // value ` 1` does not parse.
        const std::string value = line.substr(equals + 1);
        int number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // The whole value must be an integer, so `1x` and an empty value are skipped, as is a
        // value ending in the `\r` of a CRLF line.
        if (error != std::errc{} || end != value.data() + value.size()) {
            continue;
        }
        if (key == "Autostart" && (number == 0 || number == 1)) {
            options.autostart = number == 1;
        } else if (key == "LowBatteryPercent" && number >= 0 && number <= 100) {
            options.lowBatteryPercent = number;
        } else if (key == "LowBatteryWarned" && number >= 0 && number <= 2) {
            options.lowBatteryWarned = number;
        } else if (key == "FollowPrograms" && (number == 0 || number == 1)) {
            options.followPrograms = number == 1;
        }
    }
    if (prints != nullptr) {
        prints->Record(path, file.read() ? FingerprintOf(bytes) : Fingerprint::Absent(),
                       FingerprintOf(VarloOptionsBytes(options)));
    }
    return options;
}

std::string VarloOptionsBytes(const VarloOptions& options) {
    // The heading line holds no '=', so loading skips it.
    std::string text = "# Varlo's own settings (the mouse maker's files do not hold them)\n";
    text += "Autostart=" + std::to_string(options.autostart ? 1 : 0) + "\n";
    text += "LowBatteryPercent=" + std::to_string(options.lowBatteryPercent) + "\n";
    text += "LowBatteryWarned=" + std::to_string(options.lowBatteryWarned) + "\n";
    text += "FollowPrograms=" + std::to_string(options.followPrograms ? 1 : 0) + "\n";
    return text;
}

SaveResult SaveVarloOptions(const std::filesystem::path& dataFolder, const VarloOptions& options,
                            FileFingerprints* prints) {
    return WriteRecorded(VarloOptionsFile(dataFolder), VarloOptionsBytes(options), prints);
}

} // namespace varlo
