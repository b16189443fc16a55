// What every varloctl command shares: the loaded core objects and the output mode.
#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CommandHost.h"
#include "common/Clock.h"
#include "device/DeviceSession.h"
#include "emulator/SimulationOptions.h"
#include "macros/MacroLibrary.h"
#include "settings/DpiTable.h"
#include "settings/SettingsStore.h"
#include "settings/StartupLoad.h"

namespace varlo::cli {

using Json = nlohmann::ordered_json;

// A failure the user should read; the command exits 1, or 2 where the command line asked for
// what the command does not have.
struct CommandError {
    std::string message;
    int status = 1;
};

struct CliContext {
    // varloctl on its own: it loads the folder and talks to the mouse itself (the virtual one
    // is built from the same description).
    explicit CliContext(const MouseModel& mouse = DefaultMouse());
    // Inside the program that owns the folder: the command works on the host's objects.
    explicit CliContext(CommandHost& host);
    ~CliContext();
    CliContext(const CliContext&) = delete;
    CliContext& operator=(const CliContext&) = delete;

    std::string dataDir; // --data-dir
    bool json = false;   // --json
    std::ostream* out = &std::cout;
    std::ostream* err = &std::cerr;
    // Relative file arguments are the caller's: they resolve against its working folder.
    std::filesystem::path workingFolder;

    // Positional arguments; only one command runs per process.
    struct Arguments {
        int index = 0;
        int slot = 0;
        std::string program;
        std::string file;
        std::string sensor;
        bool full = false;
        double seconds = 0;
        std::vector<std::string> assignments;
    } args;

private:
    struct Owned; // the objects of a varloctl that runs alone
    std::unique_ptr<Owned> owned_;

public:
    CommandHost* const host;
    SettingsStore& store;
    MacroLibrary* const library;
    DpiTable& dpiTable;
    StartupReport startup;
    // The library was changed by the command (the host sends the macros again).
    bool libraryChanged = false;
    // `macro save`: the library is written in the program's layout whenever its bytes differ.
    bool rewriteLibrary = false;

    SimulationOptions device;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<HidBackend> backend;
    VirtualMouse* virtualMouse = nullptr; // the backend, when simulating
    std::unique_ptr<DeviceSession> session;

    // The same start-up load as the window's (the host has loaded already).
    void load();
    // The load, then the window's device start-up: image, scan, status on first connection.
    void startDevice();
    // What was scheduled goes out now (the host sends on its own timers, as after a click).
    void settle();
    // The delayed save, done at once when anything changed; a failed save or reports the mouse
    // refused make the command fail (CommandError). The host saves after the command.
    void finishDevice();
    // The one save of what the command changed (the data folder's guarded save): config.ini,
    // the profiles, and the library when the command changed it; only files whose bytes change,
    // never over another program's newer version (read back, or kept beside as .theirs and
    // said). Inside the window nothing is written here: the window saves after the command, as
    // after a click. A failure is a CommandError.
    void SaveChanges();
    // The same, returning what could not be written.
    SaveResult SaveFiles();
    DeviceLink& link();
    HidBackend& hidBackend();
    // The mouse answered a status request since it was connected.
    bool statusKnown() const;
    std::filesystem::path dataFolder() const;
    // The data folder when --data-dir or $VARLO_DATA_DIR chose it (of the window that carries
    // the command out, there), absolute; else empty.
    std::filesystem::path chosenDataFolder() const;
    // A file argument as a path the program can open.
    std::filesystem::path fileArgument(const std::string& file) const;
    // What the load repaired, on standard error.
    void reportNotices();
    static void requireSaved(const SaveResult& saved);
    // --simulate, or a mouse is plugged in: the command also talks to the mouse.
    bool deviceWanted() const;
    // A connected mouse, or CommandError.
    void requireMouse();
    void print(const std::string& text) const;
    void print(const Json& json) const;
    // Profile index 0..4 from a command argument, or CommandError.
    static int profileIndexArgument(int index);

private:
    bool loaded_ = false;
    std::array<TextSetting, APP_SETTING_COUNT> loadedSettings_;
    std::array<ProfileRecord, PROFILE_COUNT> loadedProfiles_;
    int loadedActive_ = 0;
};

std::string utf8(const std::u16string& text);
// A decimal or 0x-prefixed hexadecimal number, or CommandError naming `what`.
int64_t numberArgument(const std::string& text, const std::string& what);
std::string colourHex(uint32_t colour); // "RRGGBB"

} // namespace varlo::cli
