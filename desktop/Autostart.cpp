#include "desktop/Autostart.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace varlo {

namespace {
// Desktop-entry Exec quoting: a path with spaces or reserved characters is quoted.
std::string execQuoted(const std::string& program) {
    if (program.find_first_of(" \t\"'\\$`") == std::string::npos) {
        return program;
    }
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}
} // namespace

std::filesystem::path AutostartFolder(const std::string& xdgConfigHome, const std::string& home) {
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') {
        return std::filesystem::path(xdgConfigHome) / "autostart";
    }
    return std::filesystem::path(home) / ".config" / "autostart";
}

std::filesystem::path AutostartFolderOfUser() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return AutostartFolder(config != nullptr ? config : "", home != nullptr ? home : "");
}

std::filesystem::path AutostartEntry(const std::filesystem::path& folder) {
    return folder / "varlo.desktop";
}

SaveResult EnableAutostart(const std::filesystem::path& folder, const std::string& program) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return SaveResult::failed({AutostartEntry(folder), error.value()});
    }
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Varlo\n"
                              "Comment=Gaming mouse settings, in the notification area\n"
                              "Exec=" +
                              execQuoted(program) +
                              " --hidden\n"
                              "Icon=varlo\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n";
    if (auto failure = WriteFileAtomically(AutostartEntry(folder), entry)) {
        return SaveResult::failed(*failure);
    }
    return {};
}

SaveResult DisableAutostart(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove(AutostartEntry(folder), error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return SaveResult::failed({AutostartEntry(folder), error.value()});
    }
    return {};
}

bool AutostartEnabled(const std::filesystem::path& folder) {
    std::ifstream in(AutostartEntry(folder));
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") {
            return false;
        }
    }
    return true;
}

} // namespace varlo
