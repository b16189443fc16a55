/*
 * Builds the CLI11 parser for varlo's command line and binds each option straight to a field of
 * the caller's AppOptions, or of its nested simulation options, so that a successful parse fills
 * the struct in place. Options that are not given keep the struct's defaults, such as -1 for the
 * timed plug and unplug. Help, version and usage errors become an exit status, and any other
 * outcome returns -1 so that the caller goes on.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace varlo {

int ParseAppOptions(int argc, char** argv, AppOptions& options) {
    CLI::App app{"varlo: configure the Varlo gaming mouse", "varlo"};
    app.set_version_flag("--version", std::string("varlo ") + VARLO_VERSION);
    app.add_option("--data-dir", options.dataDir,
                   "data folder (default: $VARLO_DATA_DIR or "
                   "~/.config/GamingMouseData20230410A)");
    app.add_flag("--hidden", options.hidden,
                 "start in the notification area without showing the window");
    // d refers into options, so the simulation flags below write directly into options.device.
    SimulationOptions& d = options.device;
    app.add_flag("--simulate", d.simulate, "use the virtual mouse instead of hidraw");
    app.add_flag("--trace", d.trace, "print every report on the wire to stderr");
    app.add_option("--sim-sensor", d.sensor, "status sensor code (default 0x35)");
    app.add_option("--sim-battery", d.battery, "PCT[,STATE] (default 10,0)");
    // Any other value fails the check and ends, through the catch below, with status 2.
    app.add_option("--sim-devices", d.devices, "wired, receiver or both")
        ->check(CLI::IsMember({"wired", "receiver", "both"}));
    app.add_option("--sim-not-ready", d.notReady, "status answers not ready first");
    app.add_option("--sim-fail-writes", d.failWrites, "refuse the next N writes");
    app.add_option("--sim-push", d.pushes,
                   "RATECODE,LEVEL@SECONDS: a press of the mouse's own DPI button that many "
                   "seconds after the start (repeatable)");
    app.add_option("--sim-unplug", options.unplugAfter,
                   "unplug the virtual mouse after SECONDS (with a notification area the "
                   "program waits there for it; without one it ends, after saving)");
    app.add_flag("--sim-absent", options.startUnplugged, "start with the virtual mouse unplugged");
    app.add_option("--sim-plug", options.plugAfter,
                   "plug the virtual mouse (--sim-devices) in after SECONDS");
    // Ends after the first frame, to profile the start-up (perf stat, perf record): not a
    // user's option, so not in the help.
    app.add_flag("--bench-first-frame", options.benchFirstFrame)->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        // Help and version arrive as parse errors with exit code 0, so app.exit prints them and 0
        // is returned; every other error is printed and mapped to 2.
        return error.get_exit_code() == 0 ? 0 : (status == 0 ? 0 : 2);
    }
    return -1;
}

} // namespace varlo
