// varloctl: the command-line face of the same core the window uses.
#include <iostream>

#include "cli/Commands.h"

int main(int argc, char** argv) {
    using namespace varlo::cli;
    CliContext context;
    CLI::App app{"varloctl: configure the Varlo gaming mouse from the command line", "varloctl"};
    app.require_subcommand(1);
    app.add_option("--data-dir", context.dataDir,
                   "data folder (default: $VARLO_DATA_DIR or "
                   "~/.config/GamingMouseData20230410A)");
    app.add_flag("--json", context.json, "machine-readable output");
    addInitCommand(app, context);
    addConfigCommand(app, context);
    addProfileCommands(app, context);
    addMacroCommands(app, context);
    addDpiTableCommand(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    } catch (const CommandError& error) {
        std::cerr << "varloctl: " << error.message << '\n';
        return 1;
    }
    return 0;
}
