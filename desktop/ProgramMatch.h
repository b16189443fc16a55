// Which program a profile's program slot names, and whether a process is that program: the
// path of an executable or its file name, or a Windows program that Wine or Proton runs (named
// on the process's command line, since its executable is Wine's own).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varlo {

// What the system tells of a process: the target of /proc/PID/exe and /proc/PID/cmdline.
struct ProcessIdentity {
    int pid = 0;
    std::string executable;
    std::vector<std::string> arguments;

    bool operator==(const ProcessIdentity&) const = default;
};

// The last component of a path, whichever separator (`/` or `\`) the path uses.
std::string_view ProgramFileName(std::string_view path);

// The Windows program on a Wine or Proton command line: the first of the first arguments that
// names a ".exe"; empty when there is none.
std::string_view WindowsProgramOf(const std::vector<std::string>& arguments);

// What a slot says of a process: the Windows program's file name when Wine runs one, else the
// path of its executable.
std::string ProgramTextOf(const ProcessIdentity& process);

// Two slot texts that name one program: the same file name, without case (a path and a bare
// name of one program included). Empty texts name nothing.
bool SameProgram(std::string_view a, std::string_view b);

// True when `process` is the program `slot` names. A slot that is an absolute path matches an
// executable at that path (or at `slotResolved`, the path with its links followed); a bare file
// name matches an executable of that name; either matches a Windows program of the slot's file
// name that Wine runs. Names compare without case; surrounding blanks are not part of the slot; an
// empty slot matches nothing.
bool ProgramMatches(std::string_view slot, const ProcessIdentity& process,
                    std::string_view slotResolved = {});

} // namespace varlo
