// The varloctl commands; each registers its subcommand on the app.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"

namespace varlo::cli {

// CLI11 runs the callbacks registered here during app.parse, and only for the subcommand named on
// the command line.
void addInitCommand(CLI::App& app, CliContext& context);
void addConfigCommand(CLI::App& app, CliContext& context);
void addProfileCommands(CLI::App& app, CliContext& context);
void addProfileProgramsCommand(CLI::App* profile, CliContext& context);
void addMacroCommands(CLI::App& app, CliContext& context);
void addDpiTableCommand(CLI::App& app, CliContext& context);
void addDeviceCommands(CLI::App& app, CliContext& context);
void addSetCommand(CLI::App& app, CliContext& context);
void addDesktopCommands(CLI::App& app, CliContext& context);

} // namespace varlo::cli
