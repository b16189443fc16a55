// What every varloctl command shares: the loaded core objects and the output mode.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "device/DeviceSession.h"
#include "emulator/SimulationOptions.h"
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
        bool full = false;
        double seconds = 0;
        std::vector<std::string> assignments;
    } args;

    SettingsStore store;
    std::unique_ptr<MacroLibrary> library = std::make_unique<MacroLibrary>();
    DpiTable dpiTable;
    StartupReport startup;

    SimulationOptions device;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<HidBackend> backend;
    VirtualMouse* virtualMouse = nullptr; // the backend, when simulating
    std::unique_ptr<DeviceSession> session;

    // The same start-up load as the window's.
    void load();
    // The load, then the window's device start-up: image, scan, status on first connection.
    void startDevice();
    // The delayed save, done at once when anything changed; a failed save or reports the mouse
    // refused make the command fail (CommandError).
    void finishDevice();
    // What the load repaired, on standard error.
    void reportNotices();
    static void requireSaved(const SaveResult& saved);
    // --simulate, or a mouse is plugged in: the command also talks to the mouse.
    bool deviceWanted() const;
    // A connected mouse, or CommandError.
    void requireMouse() const;
    void print(const std::string& text) const;
    void print(const Json& json) const;
    // Profile index 0..4 from a command argument, or CommandError.
    static int profileIndexArgument(int index);

private:
    std::array<TextSetting, APP_SETTING_COUNT> loadedSettings_;
    std::array<ProfileRecord, PROFILE_COUNT> loadedProfiles_;
};

std::string utf8(const std::u16string& text);
// A decimal or 0x-prefixed hexadecimal number, or CommandError naming `what`.
int64_t numberArgument(const std::string& text, const std::string& what);
std::string colourHex(uint32_t colour); // "RRGGBB"

} // namespace varlo::cli
