/*
 * Registers the "init" subcommand, which loads the context and then reports the data folder, the
 * language file and whether it was read, the sensor id in hex, the active profile index with its
 * name, and each profile's name. JSON and text carry the same facts; the text form also flags an
 * unreadable language file.
 */
#include <sstream>

#include "cli/Commands.h"
#include "common/Utf16.h"

namespace varlo::cli {

void addInitCommand(CLI::App& app, CliContext& context) {
    CLI::App* init = app.add_subcommand("init", "create or repair the data folder and show it");
    init->callback([&context] {
        context.load();
        const SettingsStore& store = context.store;
        const int active = store.activeProfileIndex();
        // The sensor is formatted once and shared by both outputs.
        const std::string sensor = toUtf8(sensorHexText(store.sensorId));
        if (context.json) {
            Json profiles = Json::array();
            // JSON walks the whole store.profiles container, while the text loop below indexes
            // 0..PROFILE_COUNT-1, which needs profiles to hold at least PROFILE_COUNT records.
            for (const ProfileRecord& profile : store.profiles) {
                profiles.push_back(utf8(profile.settingValue(PS_ProfileName)));
            }
            context.print(Json{{"dataFolder", store.dataFolder.string()},
                               {"languageFile", context.startup.language.file.string()},
                               {"languageLoaded", context.startup.language.loaded},
                               {"sensorId", sensor},
                               {"activeProfile", active},
                               {"profiles", profiles}});
            return;
        }
        std::ostringstream out;
        out << "Data folder:    " << store.dataFolder.string() << '\n'
            << "Language file:  " << context.startup.language.file.string()
            << (context.startup.language.loaded ? "" : " (not readable: texts are empty)") << '\n'
            << "Sensor:         " << sensor << '\n'
            << "Active profile: " << active << " ("
            << utf8(store.activeProfile().settingValue(PS_ProfileName)) << ")\n"
            << "Profiles:\n";
        for (int i = 0; i < PROFILE_COUNT; ++i) {
            out << "  " << i << "  "
                << utf8(store.profiles[static_cast<size_t>(i)].settingValue(PS_ProfileName))
                << '\n';
        }
        context.print(out.str());
    });
}

} // namespace varlo::cli
