// One varloctl command line, parsed and carried out on a context: by varloctl itself, or by the
// window that owns the data folder on varloctl's behalf. Returns the exit status.
#pragma once

#include <string>
#include <vector>

#include "cli/CliContext.h"

namespace varlo::cli {

// `arguments` without the program's name.
int RunCommandLine(const std::vector<std::string>& arguments, CliContext& context);

// The --data-dir of a command line, as CLI11 would take it; empty when there is none.
std::string DataDirArgument(const std::vector<std::string>& arguments);
// Options that only a varloctl running alone can follow (the virtual mouse, the trace).
std::vector<std::string> StandaloneOptions(const std::vector<std::string>& arguments);

} // namespace varlo::cli
