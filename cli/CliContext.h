// What every varloctl command shares: the loaded core objects and the output mode.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "macros/MacroLibrary.h"
#include "settings/DpiTable.h"
#include "settings/SettingsStore.h"
#include "settings/StartupLoad.h"

namespace varlo::cli {

using Json = nlohmann::ordered_json;

// A failure the user should read; the command exits 1.
struct CommandError {
    std::string message;
};

struct CliContext {
    std::string dataDir; // --data-dir
    bool json = false;   // --json

    // Positional arguments; only one command runs per process.
    struct Arguments {
        int index = 0;
        std::string file;
        std::string sensor;
    } args;

    SettingsStore store;
    std::unique_ptr<MacroLibrary> library = std::make_unique<MacroLibrary>();
    DpiTable dpiTable;
    StartupReport startup;

    // The same start-up load as the window's.
    void load();
    void print(const std::string& text) const;
    void print(const Json& json) const;
    // Profile index 0..4 from a command argument, or CommandError.
    static int profileIndexArgument(int index);
};

std::string utf8(const std::u16string& text);
std::string colourHex(uint32_t colour); // "RRGGBB"

} // namespace varlo::cli
