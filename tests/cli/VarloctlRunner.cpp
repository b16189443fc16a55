#include "VarloctlRunner.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "support/TempFolder.h"
#include "support/Utf16File.h"

namespace varlo::test {

namespace {
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}
} // namespace

RunResult runVarloctl(const std::vector<std::string>& args, RunOptions options) {
    TempFolder scratch;
    std::string command = quoted(VARLOCTL_PATH);
    if (!options.env.empty()) {
        std::string env = "env";
        for (const std::string& arg : options.env) {
            env += " " + quoted(arg);
        }
        command = env + " " + command;
    }
    for (const std::string& arg : args) {
        command += " " + quoted(arg);
    }
    const std::string errFile = quoted((scratch / "stderr").string());
    if (options.diskFull) {
        // The size limit would stop standard error going to a file too: it goes through a FIFO
        // to a cat that has no limit. An ignored SIGXFSZ is inherited, so writes fail with EFBIG.
        const std::string fifo = quoted((scratch / "errfifo").string());
        command = "mkfifo " + fifo + "; cat " + fifo + " >" + errFile + " & (trap '' XFSZ; " +
                  "ulimit -f 0; exec " + command + ") 2>" + fifo + "; rc=$?; wait; exit $rc";
    } else {
        command += " 2>" + errFile;
    }
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = readBytes(scratch / "stderr");
    return result;
}

} // namespace varlo::test
