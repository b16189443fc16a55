/*
 * Decides which program a process is, and whether a profile's slot names it, from the process's
 * executable path and command line. Every comparison trims blanks and folds only ASCII letters, so
 * non-ASCII letters in UTF-8 names must match exactly. When the executable's file name contains
 * "wine", the Windows program is taken from the first few arguments.
 */
#include "desktop/ProgramMatch.h"

#include <algorithm>

namespace varlo {

namespace {

// Wine's and Proton's command lines put the program within their first few arguments
// (`wine64 C:\...\game.exe`, `proton waitforexitandrun /path/game.exe`).
constexpr size_t kWindowsProgramArguments = 4;

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWithoutCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return fold(x) == fold(y); });
}

bool endsWithoutCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && sameWithoutCase(text.substr(text.size() - end.size()), end);
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Wine's own executables (wine, wine64, wine64-preloader, ...), Proton's included.
bool runsWine(std::string_view executable) {
    const std::string_view name = ProgramFileName(executable);
    // The four letters may sit anywhere in the file name, so `wine64-preloader` matches at
    // position 0; a name shorter than four characters never matches.
    for (size_t i = 0; i + 4 <= name.size(); ++i) {
        if (sameWithoutCase(name.substr(i, 4), "wine")) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string_view ProgramFileName(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view WindowsProgramOf(const std::vector<std::string>& arguments) {
    const size_t count = std::min(arguments.size(), kWindowsProgramArguments);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view argument = arguments[i];
        // The file name must be longer than ".exe" itself, so an argument that is only `.exe`, or
        // that ends in `/.exe`, is skipped.
        if (endsWithoutCase(argument, ".exe") && ProgramFileName(argument).size() > 4) {
            return argument;
        }
    }
    return {};
}

std::string ProgramTextOf(const ProcessIdentity& process) {
    if (runsWine(process.executable)) {
        if (const std::string_view program = WindowsProgramOf(process.arguments);
            !program.empty()) {
            return std::string(ProgramFileName(program));
        }
    }
    if (!process.executable.empty()) {
        return process.executable;
    }
    // With no executable known, the first argument stands for the program; with neither, the text
    // is empty.
    return process.arguments.empty() ? std::string() : process.arguments.front();
}

bool SameProgram(std::string_view a, std::string_view b) {
    const std::string_view first = ProgramFileName(trimmed(a));
    // Only file names are compared, so `/usr/bin/Game` and `game` name one program; an empty first
    // name matches nothing, not even another empty one.
    return !first.empty() && sameWithoutCase(first, ProgramFileName(trimmed(b)));
}

bool ProgramMatches(std::string_view slot, const ProcessIdentity& process,
                    std::string_view slotResolved) {
    slot = trimmed(slot);
    const std::string_view name = ProgramFileName(slot);
    if (name.empty()) {
        return false; // empty, or a folder
    }
    // `game.exe` is a bare name because its file name is the whole slot; `/opt/game` is not.
    const bool bareName = name.size() == slot.size();
    if (!process.executable.empty()) {
        // A slot with a path counts here only when it is absolute; a relative one like `bin/game`
        // can still match below, through a Windows program of its file name.
        if (bareName) {
            if (sameWithoutCase(ProgramFileName(process.executable), name)) {
                return true;
            }
        } else if (slot.front() == '/' &&
                   (process.executable == slot ||
                    (!slotResolved.empty() && process.executable == slotResolved))) {
            return true;
        }
    }
    if (!runsWine(process.executable)) {
        return false; // `vim notes.exe` is no Windows program
    }
    // Both slot forms reach this check, so `C:\Games\game.exe` matches by its file name `game.exe`
    // when Wine runs that program.
    const std::string_view windowsProgram = WindowsProgramOf(process.arguments);
    return !windowsProgram.empty() && sameWithoutCase(ProgramFileName(windowsProgram), name);
}

} // namespace varlo
