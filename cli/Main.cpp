// varloctl: the command-line face of the same core the window uses. When a window owns the data
// folder, the command is carried out there, so the window, the files and the mouse stay one;
// otherwise varloctl holds the folder's lock while it reads, changes and saves.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "cli/CommandLine.h"
#include "instance/FolderLock.h"
#include "instance/OwnerClient.h"
#include "instance/OwnerPaths.h"
#include "settings/StartupLoad.h"

namespace {

using namespace varlo;

// This is how long Acquire waits for the folder lock; the "busy" message states 5 seconds, which
// matches this value.
constexpr auto kLockLimit = std::chrono::seconds(5);
// Set only by the SIGINT handler and polled by the cancel callback passed to owner.Run;
// sig_atomic_t with volatile is the type a signal handler may write.
volatile std::sig_atomic_t interrupted = 0;

// With no arguments, or any -h, --help or --version among them, the command line runs at once,
// without locking or contacting a window.
bool onlyHelp(const std::vector<std::string>& arguments) {
    return arguments.empty() ||
           std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
               return argument == "--help" || argument == "-h" || argument == "--version";
           });
}

int runAtOwner(OwnerConnection& owner, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder) {
    // The options StandaloneOptions returns are named and joined with ", ", and the verb agrees
    // with the count: "does" for one, "do" for more.
    const std::vector<std::string> ignored = cli::StandaloneOptions(arguments);
    if (!ignored.empty()) {
        std::string names;
        for (const std::string& name : ignored) {
            names += (names.empty() ? "" : ", ") + name;
        }
        std::cerr << "varloctl: the running Varlo window owns " << folder.string()
                  << " and its mouse; the command goes to it and " << names
                  << (ignored.size() == 1 ? " does" : " do") << " not apply\n";
    }
    CommandRequest request;
    std::error_code error;
    // The error_code overload leaves workingFolder empty instead of throwing if the current path
    // cannot be read.
    request.workingFolder = std::filesystem::current_path(error).string();
    request.arguments = arguments;
    // The handler is installed only on this path; a captureless lambda converts to the plain
    // function pointer that std::signal takes.
    std::signal(SIGINT, [](int) { interrupted = 1; });
    // Output chunks from the window are written and flushed to stdout or stderr as they arrive. An
    // empty optional means no status came back.
    const std::optional<int> status = owner.Run(
        request, [](std::string_view text) { std::cout.write(text.data(), text.size()).flush(); },
        [](std::string_view text) { std::cerr.write(text.data(), text.size()).flush(); },
        [] { return interrupted != 0; });
    if (!status) {
        std::cerr << "varloctl: the Varlo window that owns " << folder.string()
                  << " ended before it answered; the command may not have been carried out\n";
        return 1;
    }
    return *status;
}

} // namespace

int main(int argc, char** argv) {
    using namespace varlo;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    cli::CliContext context;
    if (onlyHelp(arguments)) {
        return cli::RunCommandLine(arguments, context);
    }
    const std::string dataDir = cli::DataDirArgument(arguments);
    const std::filesystem::path chosen =
        dataDir.empty() ? defaultDataFolder() : std::filesystem::path(dataDir);
    if (chosen.empty()) {
        std::cerr << "varloctl: " << kNoDataFolder << '\n';
        return 1;
    }
    // The owner's socket and lock paths are derived from the canonical folder, not from the
    // spelling the user gave.
    const std::filesystem::path folder = CanonicalDataFolder(chosen);
    const OwnerPaths paths = OwnerPathsFor(folder);
    if (!paths) {
        std::cerr << "varloctl: " << paths.error << '\n';
        return 1;
    }
    FolderLock lock;
    auto owner = std::make_unique<OwnerConnection>();
    // A fresh OwnerConnection is built on each attempt, so owner always holds the most recent one.
    // Each connect waits up to one second.
    const auto ownerAnswers = [&] {
        owner = std::make_unique<OwnerConnection>();
        return owner->Connect(paths.socket, std::chrono::seconds(1));
    };
    if (ownerAnswers()) {
        return runAtOwner(*owner, arguments, folder);
    }
    // Another varloctl, or a window on its way up: wait for the lock, and hand the command to a
    // window that starts listening meanwhile.
    if (!lock.Acquire(paths.lock, kLockLimit, [&] { return !ownerAnswers(); })) {
        // Acquire also returns false when the predicate stops it because a window began answering;
        // connected() tells that case apart from a real lock failure.
        if (owner->connected()) {
            return runAtOwner(*owner, arguments, folder);
        }
        // "busy" is the case where another holder kept the lock for all of kLockLimit.
        if (lock.error() == "busy") {
            std::cerr << "varloctl: " << folder.string()
                      << " is in use by another varloctl (waited 5 seconds); nothing was "
                         "changed\n";
        } else {
            std::cerr << "varloctl: " << lock.error() << '\n';
        }
        return 1;
    }
    // The lock object lives until main returns, so the whole command runs while the lock is held.
    return cli::RunCommandLine(arguments, context);
}
