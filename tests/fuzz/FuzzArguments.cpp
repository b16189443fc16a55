// varloctl's argument list, as a caller gives it (and as the window's socket carries it): the
// input split at NUL bytes, run on a data folder of the target's own with the virtual mouse.
// Every list ends in an exit status, and whatever the commands wrote, the next start reads
// without repairing anything. Lists that could reach outside the target's folder (a '/', "..",
// another data folder) or wait on purpose (--seconds) are not run.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "cli/CommandLine.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path home = [] {
        const std::filesystem::path path = varlo::fuzz::scratchFolder() / "home";
        std::filesystem::create_directories(path / "run");
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (path / "run").c_str(), 1);
        ::unsetenv("VARLO_DATA_DIR");
        return path;
    }();
    return home;
}

bool damagedFileKept(const std::filesystem::path& config) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(config, error)) {
        if (entry.path().filename().string().find(".bad") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dataFolder = folder() / "data";
    std::vector<std::string> arguments = {"--data-dir", dataFolder.string()};
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= input.size();) {
        const size_t end = std::min(input.find('\0', start), input.size());
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (arguments.size() > 2 + 16) {
        return 0;
    }
    for (size_t i = 2; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.find('/') != std::string::npos || argument.find("..") != std::string::npos ||
            argument.find("data-dir") != std::string::npos ||
            argument.find("seconds") != std::string::npos) {
            return 0;
        }
    }
    std::ostringstream out;
    std::ostringstream err;
    varlo::cli::CliContext context;
    context.out = &out;
    context.err = &err;
    context.workingFolder = folder(); // a relative file argument lands here
    const int status = varlo::cli::RunCommandLine(arguments, context);
    if (status < 0 || status > 2 || damagedFileKept(dataFolder / "config")) {
        __builtin_trap();
    }
    return 0;
}
