// varlo's command line: where the files are, the virtual mouse and its timed events, tracing.
#pragma once

#include <string>
#include <vector>

#include "emulator/SimulationOptions.h"

namespace varlo {

struct AppOptions {
    std::string dataDir;
    bool hidden = false;
    SimulationOptions device;
    double unplugAfter = -1;      // --sim-unplug SECONDS
    bool startUnplugged = false;  // --sim-absent
    double plugAfter = -1;        // --sim-plug SECONDS
    bool benchFirstFrame = false; // print when the first frame is painted, then end
};

// Parses the arguments. Returns -1 to go on, or the exit status (help, version, a usage error).
int ParseAppOptions(int argc, char** argv, AppOptions& options);

} // namespace varlo
