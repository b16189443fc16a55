// varloctl: the command-line face of the same core the window uses.
#include <iostream>

#include "cli/Commands.h"

int main(int argc, char** argv) {
    using namespace varlo::cli;
    CliContext context;
    CLI::App app{"varloctl: configure the Varlo gaming mouse from the command line", "varloctl"};
    app.set_version_flag("--version", std::string("varloctl ") + VARLO_VERSION);
    app.require_subcommand(1);
    app.add_option("--data-dir", context.dataDir,
                   "data folder (default: $VARLO_DATA_DIR or "
                   "~/.config/GamingMouseData20230410A)");
    app.add_flag("--json", context.json, "machine-readable output");
    app.add_flag("--simulate", context.device.simulate, "use the virtual mouse instead of hidraw");
    app.add_flag("--trace", context.device.trace, "print every report on the wire to stderr");
    app.add_option("--sim-sensor", context.device.sensor, "status sensor code (default 0x35)");
    app.add_option("--sim-battery", context.device.battery, "PCT[,STATE] (default 10,0)");
    app.add_option("--sim-devices", context.device.devices, "wired, receiver or both")
        ->check(CLI::IsMember({"wired", "receiver", "both"}));
    app.add_option("--sim-not-ready", context.device.notReady, "status answers not ready first");
    app.add_option("--sim-fail-writes", context.device.failWrites, "refuse the next N writes");
    app.add_option("--sim-push", context.device.pushes,
                   "RATECODE,LEVEL: a press of the mouse's own button during watch (repeatable)");
    addInitCommand(app, context);
    addConfigCommand(app, context);
    addProfileCommands(app, context);
    addMacroCommands(app, context);
    addDpiTableCommand(app, context);
    addDeviceCommands(app, context);
    addSetCommand(app, context);
    addDesktopCommands(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    } catch (const CommandError& error) {
        std::cerr << "varloctl: " << error.message << '\n';
        return 1;
    }
    context.session.reset(); // threads end before the objects they use
    return 0;
}
