/*
 * Client side of the owner's Unix socket. Connect opens a non-blocking stream socket and keeps it
 * only if the peer runs under this user id. AskToShow and Run both fail while fd_ is negative, so
 * each must follow a successful Connect. Requests go out through WriteAll, which waits for buffer
 * space with poll. Run then reads reply frames and passes output and error payloads to the
 * callbacks until the exit frame.
 */
#include "instance/OwnerClient.h"

#include "instance/SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace varlo {

OwnerConnection::~OwnerConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool OwnerConnection::Connect(const std::filesystem::path& socket,
                              std::chrono::milliseconds limit) {
    const std::optional<sockaddr_un> address = SocketAddress(socket);
    if (!address) {
        return false;
    }
    // Being non-blocking, connect returns EAGAIN instead of blocking when the backlog is full, and
    // that case is then waited for only up to limit.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    if (result != 0 && errno == EAGAIN) {
        // The owner's backlog is full: it is busy, not gone.
        pollfd waiting{fd, POLLOUT, 0};
        // A ready poll counts as connected; a timeout (0) or an error turn result into -1.
        result = ::poll(&waiting, 1, static_cast<int>(limit.count())) == 1 ? 0 : -1;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the peer process's user id, so a socket served by another user is refused
    // even when the connection succeeded.
    if (result != 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::getuid()) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool OwnerConnection::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer come back as an error instead of a SIGPIPE ending the
        // process.
        const ssize_t written = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd waiting{fd_, POLLOUT, 0};
            // Each stall waits up to 5 seconds for space; a timeout or a poll error gives up. A
            // send of 0 bytes falls to the else branch and fails.
            if (::poll(&waiting, 1, 5000) <= 0) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool OwnerConnection::AskToShow(std::chrono::milliseconds limit) {
    if (fd_ < 0 || !WriteAll(kShowRequest)) {
        return false;
    }
    // One deadline covers the whole answer: the time left is worked out again before every poll,
    // since the line may arrive in pieces.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[64];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            return false;
        }
        answer.append(buffer, static_cast<size_t>(got));
    }
    // Only a reply beginning with "shown\n" counts as success; any other line gives false.
    return answer.starts_with(kShownAnswer);
}

std::optional<int> OwnerConnection::Run(const CommandRequest& request,
                                        const std::function<void(std::string_view)>& output,
                                        const std::function<void(std::string_view)>& error,
                                        const std::function<bool()>& interrupted, int wakeFd) {
    if (fd_ < 0) {
        return std::nullopt;
    }
    // An owner that cannot take the command (busy) answers and closes at once, maybe before the
    // request was written: its answer is read all the same.
    static_cast<void>(WriteAll(EncodeRequest(request)));
    FrameReader frames(kMaxReplyFrame);
    char buffer[16384];
    for (;;) {
        // poll waits with no timeout, so interrupted is only seen after poll wakes, on data, on
        // wakeFd or on EINTR from a signal.
        if (interrupted && interrupted()) {
            return 0; // Ctrl-C ends a watch as it does without a window
        }
        // No time limit: a watch waits for the mouse's next news as long as it takes.
        pollfd waiting[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}}; // a negative fd is skipped
        const int ready = ::poll(waiting, 2, -1);
        // EINTR leaves ready negative and reaches the continue below, which checks interrupted
        // again.
        if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        // wakeFd is checked before the socket, so a wake ends with 0 even if output is waiting.
        if (ready > 0 && waiting[1].revents != 0) {
            return 0;
        }
        if (ready <= 0 || waiting[0].revents == 0) {
            continue;
        }
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        // The owner closed before sending an exit frame, so there is no status to give.
        if (got == 0) {
            return std::nullopt;
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        frames.Feed(std::string_view(buffer, static_cast<size_t>(got)));
        while (std::optional<Frame> frame = frames.Next()) {
            if (frame->tag == kFrameOutput) {
                output(frame->payload);
            } else if (frame->tag == kFrameError) {
                error(frame->payload);
            } else if (frame->tag == kFrameExit) {
                const std::string& text = frame->payload;
                // Only one to three digits are accepted, so stoi cannot throw or overflow: "0"
                // gives 0, "255" gives 255, while "", "-1" or "1000" give 1.
                const bool number = !text.empty() && text.size() < 4 &&
                                    text.find_first_not_of("0123456789") == std::string::npos;
                return number ? std::stoi(text) : 1;
            }
        }
        // A malformed or oversized reply frame makes the reader fail for good, and the run ends
        // with no status.
        if (frames.failed()) {
            return std::nullopt;
        }
    }
}

} // namespace varlo
