/*
 * Builds the CLI11 app for one varloctl run and carries it out. The global options bind straight
 * into the context's fields and its device options, and each add function registers a subcommand
 * whose callback runs during the parse. Help, version, parse errors and a CommandError thrown from
 * a callback are all turned into the exit status here. Two helpers read the raw arguments without
 * CLI11: one finds --data-dir, the other collects the options that only a varloctl running alone
 * can follow.
 */
#include "cli/CommandLine.h"

#include <algorithm>

#include "cli/Commands.h"

namespace varlo::cli {

int RunCommandLine(const std::vector<std::string>& arguments, CliContext& context) {
    CLI::App app{"varloctl: configure the Varlo gaming mouse from the command line", "varloctl"};
    app.set_version_flag("--version", std::string("varloctl ") + VARLO_VERSION);
    // Exactly one subcommand per run; none, or a second one, is a parse error with exit status 2.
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
    // CLI11's parse of a vector takes arguments from its back, so the list is reversed to keep the
    // user's order.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend()); // CLI11's order
    try {
        // The chosen subcommand's callback runs inside parse, so a CommandError it throws lands in
        // the last catch below.
        app.parse(reversed);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help, *context.out, *context.err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, *context.out, *context.err);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help, *context.out, *context.err);
    } catch (const CLI::ParseError& error) {
        // Parse errors always exit 2, whatever app.exit returns; app.exit only prints the message
        // here.
        app.exit(error, *context.out, *context.err);
        return 2;
    } catch (const CommandError& error) {
        *context.err << "varloctl: " << error.message << '\n';
        return error.status;
    }
    return 0;
}

// Scans in order so a later --data-dir wins, as it would in CLI11. It stops at "--" so later words
// stay positional, and a trailing "--data-dir" with no value is ignored; {"--data-dir", "/a",
// "--data-dir=/b"} gives "/b".
std::string DataDirArgument(const std::vector<std::string>& arguments) {
    std::string folder;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--data-dir" && i + 1 < arguments.size()) {
            folder = arguments[++i];
        } else if (argument.starts_with("--data-dir=")) {
            // sizeof counts the literal's terminating NUL, so minus 1 is the prefix's length, 11.
            folder = argument.substr(sizeof "--data-dir=" - 1);
        }
    }
    return folder;
}

std::vector<std::string> StandaloneOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> found;
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        }
        // Cuts at '=' so "--sim-battery=50" matches as "--sim-battery"; with no '=', find gives
        // npos and substr keeps the whole word.
        const std::string name = argument.substr(0, argument.find('='));
        if (name == "--simulate" || name == "--trace" || name.starts_with("--sim-")) {
            // Each name is kept once, in the order it first appears.
            if (std::find(found.begin(), found.end(), name) == found.end()) {
                found.push_back(name);
            }
        }
    }
    return found;
}

} // namespace varlo::cli
