/*
 * Follows the focus over i3 IPC on a non-blocking Unix socket. The constructor connects and queues
 * a subscription and a GET_TREE; Send appends encoded messages to outgoing_, which OnWritable
 * drains, keeping the write notifier on only while bytes wait. OnReadable drains the socket into
 * reader_ and hands the process of each focus it learns to onFront. Close disables both notifiers,
 * closes fd_ and sets it to -1, which running() and the loops test, then reports why through Lose.
 * A failed constructor leaves fd_ at -1 and no notifiers.
 */
#include "platform/SwayFocusWatch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace varlo {

SwayFocusWatch::SwayFocusWatch(const QString& path) {
    const QByteArray bytes = path.toLocal8Bit();
    sockaddr_un address{};
    // sun_path must keep room for the terminating zero, which address{} already holds; a path that
    // would fill it is refused.
    if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) >= sizeof address.sun_path) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    // A local socket connects at once or not at all.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    readable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    writable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
    // A writable socket would fire all the time, so this notifier starts off and only OnWritable
    // turns it on.
    writable_->setEnabled(false);
    QObject::connect(writable_.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
    // Events first, then the tree: a focus change between the two is not lost.
    Send(i3ipc::kSubscribe, R"(["window","workspace"])");
    Send(i3ipc::kGetTree, "");
}

SwayFocusWatch::~SwayFocusWatch() {
    // The notifiers go before the descriptor they watch is closed.
    readable_.reset();
    writable_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void SwayFocusWatch::Send(uint32_t type, std::string_view payload) {
    outgoing_ += EncodeI3Message(type, payload);
    // Whatever the socket takes now is sent at once; the rest waits for the write notifier.
    OnWritable();
}

void SwayFocusWatch::OnWritable() {
    while (fd_ >= 0 && !outgoing_.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE.
        const ssize_t sent = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Close(QStringLiteral("the compositor's IPC socket: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
                return;
            }
            break;
        }
        // A partial send drops only the bytes sent, and the loop tries the rest.
        outgoing_.erase(0, static_cast<size_t>(sent));
    }
    if (writable_) {
        writable_->setEnabled(!outgoing_.empty());
    }
}

void SwayFocusWatch::OnReadable() {
    char chunk[16384];
    for (;;) {
        // The socket is read until it would block, so one notification takes everything waiting.
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got > 0) {
            reader_.Append(chunk, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            Close(QStringLiteral("the compositor closed its IPC socket"));
            return;
        }
        break; // EAGAIN: all there is for now
    }
    // Messages of other types, such as the subscription's reply, are not looked into.
    while (std::optional<I3Message> message = reader_.Next()) {
        I3Focus focus;
        if (message->type == i3ipc::kWindowEvent) {
            focus = FocusOfWindowEvent(message->payload);
        } else if (message->type == i3ipc::kWorkspaceEvent) {
            focus = FocusOfWorkspaceEvent(message->payload);
        } else if (message->type == i3ipc::kGetTree) {
            focus = FocusOfTree(message->payload);
        }
        if (focus.known && onFront) {
            onFront(focus.pid);
        }
        if (fd_ < 0) {
            return; // the callback ended the watch
        }
    }
    // A broken stream is reported only after the complete messages before it were handled.
    if (reader_.broken()) {
        Close(QStringLiteral("the compositor's IPC socket sent what is not i3 IPC"));
    }
}

void SwayFocusWatch::Close(const QString& why) {
    // A second Close does nothing, so Lose is called once.
    if (fd_ < 0) {
        return;
    }
    // fd_ at 0 or more means the constructor got past connect, so both notifiers exist here.
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    Lose(why);
}

} // namespace varlo
