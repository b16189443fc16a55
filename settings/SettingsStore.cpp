/*
 * Resolves settings values into usable values: the active profile index is clamped to 0 when out
 * of range, stored path texts become file paths under the data folder, and a profile reset is
 * passed on only for a valid index. The two free functions pick the data folder from a
 * command-line argument or environment variables.
 */
#include "settings/SettingsStore.h"

#include <cstdlib>

#include "common/Utf16.h"

namespace varlo {

int SettingsStore::activeProfileIndex() const {
    int index = appSettings.currentProfileSetting();
    // For example, a CurrentProfile of 7 or -1 gives 0.
    return index >= 0 && index < PROFILE_COUNT ? index : 0;
}

std::filesystem::path SettingsStore::resolvePath(const std::u16string& stored) const {
    if (stored.empty()) {
        return {};
    }
    std::string text = toUtf8(stored);
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::filesystem::path path(text);
    // An absolute stored path is kept as it is. Only relative ones are joined to dataFolder.
    return path.is_absolute() ? path : dataFolder / path;
}

void SettingsStore::ResetProfileToDefaults(int index) {
    if (index >= 0 && index < PROFILE_COUNT) {
        varlo::ResetProfileToDefaults(profiles[static_cast<size_t>(index)], index, sensorId, texts,
                                      *mouse);
    }
}

std::filesystem::path chosenDataFolder(const std::string& argument) {
    const char* variable = std::getenv("VARLO_DATA_DIR");
    // The argument wins over $VARLO_DATA_DIR. An empty argument together with an unset or empty
    // variable means the default folder.
    const std::string chosen =
        !argument.empty() ? argument : (variable != nullptr ? std::string(variable) : "");
    if (chosen.empty()) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
    // If making the path absolute fails, the text is returned as given.
    return error ? std::filesystem::path(chosen) : absolute;
}

std::filesystem::path defaultDataFolder() {
    const char* explicitFolder = std::getenv("VARLO_DATA_DIR");
    // An empty $VARLO_DATA_DIR is treated as unset. A non-empty one is returned as written,
    // without being made absolute.
    if (explicitFolder != nullptr && *explicitFolder != '\0') {
        return explicitFolder;
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // XDG_CONFIG_HOME counts only when it begins with '/'. A relative value falls through to HOME.
    if (xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home != '/') {
            return {};
        }
        base = std::filesystem::path(home) / ".config";
    }
    return base / "GamingMouseData20230410A";
}

} // namespace varlo
