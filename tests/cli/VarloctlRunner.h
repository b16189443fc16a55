// Runs the real varloctl binary and captures what it prints.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace varlo::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(out); }
};

struct RunOptions {
    // Every write fails as on a full disk (file size limit 0), even for root.
    bool diskFull = false;
    // Arguments of env(1) in front of the command: "-u", "HOME", "XDG_CONFIG_HOME=/x", ...
    std::vector<std::string> env = {};
};

RunResult runVarloctl(const std::vector<std::string>& args, RunOptions options = {});

} // namespace varlo::test
