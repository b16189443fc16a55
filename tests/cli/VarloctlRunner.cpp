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

RunResult runVarloctl(const std::vector<std::string>& args) {
    TempFolder scratch;
    std::string command = quoted(VARLOCTL_PATH);
    for (const std::string& arg : args) {
        command += " " + quoted(arg);
    }
    command += " 2>" + quoted((scratch / "stderr").string());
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
