#include "desktop/Autostart.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "common/SmallFile.h"

namespace varlo {

namespace {

// A value of string type: backslash and control characters escaped.
std::string stringValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

// One argument of Exec: quoted when it holds a reserved character ('"', '`', '$' and '\' then
// escaped inside the quotes), '%' doubled so it is no field code; then escaped as a string.
std::string execArgument(const std::string& argument) {
    std::string quoted;
    const bool quote = argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    return stringValue(quote ? "\"" + quoted + "\"" : quoted);
}

// Temporaries of an "autostart on" that was killed; other programs' files there stay.
void removeStaleTemporaries(const std::filesystem::path& folder) {
    RemoveStaleTemporaries(folder, std::chrono::hours(1),
                           AutostartEntry(folder).filename().string());
}

} // namespace

std::filesystem::path AutostartFolder(const std::string& xdgConfigHome, const std::string& home) {
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') {
        return std::filesystem::path(xdgConfigHome) / "autostart";
    }
    // A relative HOME would put the entry under whatever folder the command runs in.
    if (home.empty() || home.front() != '/') {
        return {};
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

std::string AutostartEntryBytes(const std::string& program) {
    // TryExec: an entry left behind once the program is removed is skipped, not started broken.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Varlo\n"
           "Comment=Gaming mouse settings, in the notification area\n"
           "TryExec=" +
           stringValue(program) +
           "\n"
           "Exec=" +
           execArgument(program) +
           " --hidden\n"
           "Icon=varlo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

SaveResult EnableAutostart(const std::filesystem::path& folder, const std::string& program) {
    if (folder.empty()) {
        return SaveResult::failed({AutostartEntry(folder), ENOENT});
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return SaveResult::failed({AutostartEntry(folder), error.value()});
    }
    removeStaleTemporaries(folder);
    const std::string entry = AutostartEntryBytes(program);
    if (auto failure = WriteFileAtomically(AutostartEntry(folder), entry)) {
        return SaveResult::failed(*failure);
    }
    return {};
}

SaveResult DisableAutostart(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return SaveResult::failed({AutostartEntry(folder), ENOENT});
    }
    std::error_code error;
    std::filesystem::remove(AutostartEntry(folder), error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return SaveResult::failed({AutostartEntry(folder), error.value()});
    }
    return {};
}

bool AutostartEnabled(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    removeStaleTemporaries(folder);
    const SmallFile file = ReadSmallFile(AutostartEntry(folder), kAutostartEntryLimit);
    if (!file.read()) {
        return false;
    }
    std::istringstream in(file.bytes);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") {
            return false;
        }
    }
    return true;
}

} // namespace varlo
