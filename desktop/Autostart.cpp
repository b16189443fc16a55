/*
 * Writes, reads and removes the desktop autostart entry. AutostartFolder picks the folder from the
 * environment values. EnableAutostart creates that folder, clears stale temporaries and writes the
 * bytes from AutostartEntryBytes atomically. AutostartEnabled and AutostartDataFolder both read
 * through enabledEntryLines. Writing escapes each Exec argument in two layers, argument quoting
 * inside string escaping, and AutostartDataFolder peels them off in reverse with unescaped, then
 * execArguments.
 */
#include "desktop/Autostart.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/SmallFile.h"

namespace varlo {

namespace {

// A value of string type: backslash and control characters escaped.
std::string stringValue(const std::string& text) {
    // Only these four characters are escaped; other control characters pass through unchanged. A
    // path holding one backslash comes out with two.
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
    // Tab and newline also force quoting; a plain path such as /usr/bin/varlo stays bare.
    const bool quote = argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    for (char c : argument) {
        // Escapes inside quotes are added only when quoting. For example, "/x$y" becomes
        // "\"/x\\$y\"", and stringValue then doubles that backslash.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            quoted += '\\';
        }
        quoted += c;
        // '%' is doubled whether quoted or not: "50%" becomes "50%%", which execArguments halves
        // again on reading.
        if (c == '%') {
            quoted += '%';
        }
    }
    // Quoting comes first and string escaping wraps it, so the reading side must undo the string
    // escapes before it splits arguments.
    return stringValue(quote ? "\"" + quoted + "\"" : quoted);
}

// A string value's escapes undone.
std::string unescaped(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (const char c = value[++i]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        // An escaped backslash gives one backslash; any other unknown escape keeps the character
        // and drops its backslash.
        default:
            text += c;
        }
    }
    return text;
}

// Exec's arguments as a desktop starts them: split at spaces, quotes removed with the escapes
// inside them, "%%" a single '%'.
std::vector<std::string> execArguments(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool started = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            // Inside quotes a backslash takes the next character literally; a backslash at the
            // very end is copied as is.
            if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            // The opening quote marks the argument as started, so "\"\"" still yields one empty
            // argument. Outside quotes a backslash is copied unchanged.
            quoted = started = true;
        } else if (c == ' ') {
            // Only a space separates arguments. Runs of spaces add no empty arguments because
            // started is false between them.
            if (started) {
                arguments.push_back(std::move(current));
                current.clear();
                started = false;
            }
        } else {
            current += c;
            started = true;
        }
    }
    if (started) {
        arguments.push_back(std::move(current));
    }
    for (std::string& argument : arguments) {
        // The search resumes one past the erased spot, so "%%%%" becomes "%%", not "%".
        for (size_t at = argument.find("%%"); at != std::string::npos;
             at = argument.find("%%", at + 1)) {
            argument.erase(at, 1);
        }
    }
    return arguments;
}

// Temporaries of an "autostart on" that was killed; other programs' files there stay.
void removeStaleTemporaries(const std::filesystem::path& folder) {
    // Passes a one-hour age and the entry's file name to RemoveStaleTemporaries.
    RemoveStaleTemporaries(folder, std::chrono::hours(1),
                           AutostartEntry(folder).filename().string());
}

} // namespace

std::filesystem::path AutostartFolder(const std::string& xdgConfigHome, const std::string& home) {
    // A relative XDG_CONFIG_HOME is ignored, and the folder is taken from HOME instead.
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
    // An unset variable counts as empty, so it is handled like an empty one.
    return AutostartFolder(config != nullptr ? config : "", home != nullptr ? home : "");
}

std::filesystem::path AutostartEntry(const std::filesystem::path& folder) {
    return folder / "varlo.desktop";
}

// TryExec gets only string escaping, being one path rather than a command line. The --data-dir
// pair appears only for a non-empty folder, and --hidden is always last. For example, "/opt/v v"
// with no folder gives Exec=\"/opt/v v\" --hidden.
std::string AutostartEntryBytes(const std::string& program, const std::string& dataFolder) {
    // TryExec: an entry left behind once the program is removed is skipped, not started broken.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Varlo\n"
           "Comment=Gaming mouse settings, in the notification area\n"
           "TryExec=" +
           stringValue(program) +
           "\n"
           "Exec=" +
           execArgument(program) + (dataFolder.empty() ? "" : " --data-dir ") +
           (dataFolder.empty() ? "" : execArgument(dataFolder)) +
           " --hidden\n"
           "Icon=varlo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

SaveResult EnableAutostart(const std::filesystem::path& folder, const std::string& program,
                           const std::filesystem::path& dataFolder) {
    if (folder.empty()) {
        // With no folder, the failure names a bare relative "varlo.desktop" and touches no file.
        return SaveResult::failed({AutostartEntry(folder), ENOENT});
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return SaveResult::failed({AutostartEntry(folder), error.value()});
    }
    // Leftovers of a killed write are cleared before a new temporary is made.
    removeStaleTemporaries(folder);
    const std::string entry = AutostartEntryBytes(program, dataFolder.string());
    // A returned value means the write failed; an empty optional falls through to the default,
    // successful SaveResult.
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
    // A missing entry already means autostart is off.
    if (error && error != std::errc::no_such_file_or_directory) {
        return SaveResult::failed({AutostartEntry(folder), error.value()});
    }
    return {};
}

namespace {

// The entry's lines when it is on.
std::optional<std::vector<std::string>> enabledEntryLines(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return std::nullopt;
    }
    removeStaleTemporaries(folder);
    const SmallFile file = ReadSmallFile(AutostartEntry(folder), kAutostartEntryLimit);
    // A missing or unreadable entry counts as off.
    if (!file.read()) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::istringstream in(file.bytes);
    for (std::string line; std::getline(in, line);) {
        // The comparison is exact: a line with spaces around '=' or a trailing '\r' does not
        // switch the entry off.
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") {
            return std::nullopt;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

bool AutostartEnabled(const std::filesystem::path& folder) {
    return enabledEntryLines(folder).has_value();
}

std::optional<std::string> AutostartDataFolder(const std::filesystem::path& folder) {
    const auto lines = enabledEntryLines(folder);
    if (!lines) {
        return std::nullopt;
    }
    for (const std::string& line : *lines) {
        if (!line.starts_with("Exec=")) {
            continue;
        }
        // substr(5) drops "Exec=". String escapes are undone before splitting, the reverse of
        // execArgument.
        const std::vector<std::string> arguments = execArguments(unescaped(line.substr(5)));
        // Index 0 is the program itself and is skipped.
        for (size_t i = 1; i < arguments.size(); ++i) {
            // A trailing "--data-dir" with no value after it is passed over.
            if (arguments[i] == "--data-dir" && i + 1 < arguments.size()) {
                return arguments[i + 1];
            }
            if (arguments[i].starts_with("--data-dir=")) {
                // sizeof counts the terminating null, so subtracting 1 leaves the 11 characters of
                // "--data-dir=".
                return arguments[i].substr(sizeof "--data-dir=" - 1);
            }
        }
        // Only the first Exec line is looked at.
        break;
    }
    // Autostart is on but names no folder: an empty string, unlike nullopt for off.
    return std::string();
}

} // namespace varlo
