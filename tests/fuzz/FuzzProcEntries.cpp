// What the program-in-front watch reads of a process: its /proc/PID/exe link and cmdline, here
// in a folder laid out like /proc. The input up to its first NUL is the link's target, the rest
// the command line. The reading keeps its limits, and matching a slot against it never fails.
#include <string>
#include <unistd.h>

#include "FuzzFile.h"
#include "desktop/ProcessInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varlo;
    const std::filesystem::path proc = fuzz::scratchFolder() / "proc";
    const std::filesystem::path process = proc / "4242";
    std::filesystem::remove_all(process);
    std::filesystem::create_directories(process);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string target = input.substr(0, split);
    if (!target.empty() && target.size() < 4096) {
        (void)::symlink(target.c_str(), (process / "exe").c_str());
    }
    const std::string commandLine = split == std::string::npos ? "" : input.substr(split + 1);
    fuzz::writeInput("../proc/4242/cmdline", reinterpret_cast<const uint8_t*>(commandLine.data()),
                     commandLine.size());

    ProcProcessInfo info(proc);
    const std::optional<ProcessIdentity> identity = info.Identify(4242);
    if (!identity) {
        return 0;
    }
    size_t held = 0;
    for (const std::string& argument : identity->arguments) {
        held += argument.size();
    }
    if (identity->arguments.size() > ProcProcessInfo::kArgumentLimit ||
        held > ProcProcessInfo::kCommandLineLimit || identity->pid != 4242) {
        __builtin_trap();
    }
    const std::string text = ProgramTextOf(*identity);
    for (const char* slot : {"xonotic", "/usr/bin/xonotic", "Game.EXE", " eldenring.exe ", ""}) {
        (void)ProgramMatches(slot, *identity);
        (void)SameProgram(slot, text);
    }
    // A slot naming the executable the process runs (the absolute path /proc gives) matches it.
    const std::string& exe = identity->executable;
    if (text == exe && !exe.empty() && exe.front() == '/' && exe.back() != '/' &&
        exe.back() != '\\' && // a Windows separator too: no file name after it
        exe.find_first_of(" \t\r\n") == std::string::npos && !ProgramMatches(exe, *identity)) {
        __builtin_trap();
    }
    return 0;
}
