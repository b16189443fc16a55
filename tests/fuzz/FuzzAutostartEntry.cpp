// The autostart entry. Any file in its place is read within its limit and says on or off; and
// the entry written for any program path keeps one key per line and gives the program back, in
// TryExec and as Exec's first argument, as a desktop's launcher unescapes and unquotes them.
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "desktop/Autostart.h"

namespace {

// A value of string type: \s \n \t \r \\ escapes.
std::string unescaped(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            text += next == 's'   ? ' '
                    : next == 'n' ? '\n'
                    : next == 't' ? '\t'
                    : next == 'r' ? '\r'
                                  : next;
            continue;
        }
        text += value[i];
    }
    return text;
}

// Exec's arguments: split at spaces outside double quotes, \" \` \$ \\ inside them, %% a %.
std::vector<std::string> execArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool started = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() &&
                std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == ' ') {
            if (started) {
                arguments.push_back(current);
                current.clear();
                started = false;
            }
        } else if (c == '"') {
            quoted = started = true;
        } else {
            current += c;
            started = true;
        }
    }
    if (started) {
        arguments.push_back(current);
    }
    for (std::string& argument : arguments) {
        for (size_t at = argument.find("%%"); at != std::string::npos;
             at = argument.find("%%", at + 1)) {
            argument.erase(at, 1);
        }
    }
    return arguments;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varlo;
    const std::filesystem::path folder = fuzz::scratchFolder() / "autostart";
    std::filesystem::create_directories(folder);
    fuzz::writeInput("../autostart/varlo.desktop", data, size);
    (void)AutostartEnabled(folder);

    const std::string program(reinterpret_cast<const char*>(data), size);
    for (const char c : program) {
        // A desktop entry cannot hold the other control characters at all; no path Varlo is
        // installed under has one.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') ||
            c == 0x7F) {
            return 0;
        }
    }
    if (program.empty()) {
        return 0;
    }
    const std::string entry = AutostartEntryBytes(program);
    std::vector<std::string> lines;
    for (size_t start = 0; start < entry.size();) {
        const size_t end = entry.find('\n', start);
        lines.push_back(entry.substr(start, end - start));
        start = end == std::string::npos ? entry.size() : end + 1;
    }
    std::string tryExec;
    std::string exec;
    int keys = 0;
    for (const std::string& line : lines) {
        if (line.starts_with("TryExec=")) {
            tryExec = line.substr(8);
            ++keys;
        } else if (line.starts_with("Exec=")) {
            exec = line.substr(5);
            ++keys;
        }
    }
    const std::vector<std::string> arguments = execArguments(unescaped(exec));
    if (keys != 2 || unescaped(tryExec) != program || arguments.empty() ||
        arguments.front() != program || arguments.back() != "--hidden") {
        __builtin_trap();
    }
    return 0;
}
