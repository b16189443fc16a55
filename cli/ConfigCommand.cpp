/*
 * Registers `config`, which loads the settings and prints every application key with its value,
 * either as a JSON array of key/value objects or as key=value lines.
 */
#include "cli/Commands.h"

namespace varlo::cli {

void addConfigCommand(CLI::App& app, CliContext& context) {
    CLI::App* config = app.add_subcommand("config", "show the application settings");
    config->callback([&context] {
        // The load happens in the callback, after parsing, so --data-dir is already set.
        context.load();
        const auto& pairs = context.store.appSettings.pairs;
        if (context.json) {
            Json settings = Json::array();
            for (const TextSetting& pair : pairs) {
                settings.push_back({{"key", utf8(pair.key)}, {"value", utf8(pair.value)}});
            }
            context.print(Json{{"settings", settings}});
            return;
        }
        std::string out;
        for (const TextSetting& pair : pairs) {
            out += utf8(pair.key) + "=" + utf8(pair.value) + "\n";
        }
        context.print(out);
    });
}

} // namespace varlo::cli
