// The side that finds the data folder's owner: a second start asks it to show its window,
// varloctl hands it a whole command line and prints what comes back.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "instance/Frames.h"

namespace varlo {

class OwnerConnection {
public:
    OwnerConnection() = default;
    ~OwnerConnection();
    OwnerConnection(const OwnerConnection&) = delete;
    OwnerConnection& operator=(const OwnerConnection&) = delete;

    // Connects to a listening owner of this user's; false when nobody listens (no socket, or
    // one left by a crashed owner) or the listener is not this user's.
    bool Connect(const std::filesystem::path& socket, std::chrono::milliseconds limit);
    bool connected() const { return fd_ >= 0; }

    // Asks the owner to show its window; true once it said so within `limit`.
    bool AskToShow(std::chrono::milliseconds limit);
    // Runs a command at the owner. Output and error text go to the callbacks as they come;
    // the result is the exit status, or nothing when the owner went away before giving one.
    // It sleeps until the owner writes or `wakeFd` becomes readable (a signal handler's pipe,
    // which ends it with status 0); after each piece of the answer `interrupted` may end it too.
    std::optional<int> Run(const CommandRequest& request,
                           const std::function<void(std::string_view)>& output,
                           const std::function<void(std::string_view)>& error,
                           const std::function<bool()>& interrupted = nullptr, int wakeFd = -1);

private:
    bool WriteAll(std::string_view bytes);
    int fd_ = -1;
};

} // namespace varlo
