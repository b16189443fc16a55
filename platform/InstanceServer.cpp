#include "platform/InstanceServer.h"

#include "instance/SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace varlo {

// One client on a plain descriptor: read when the notifier says so, what is written waits in
// `out_` while the client does not take it.
class InstanceServer::Connection : public CommandReply,
                                   public std::enable_shared_from_this<Connection> {
public:
    Connection(InstanceServer& server, int fd) : server_(server), fd_(fd) {
        reader_ = new QSocketNotifier(fd, QSocketNotifier::Read, &server);
        writer_ = new QSocketNotifier(fd, QSocketNotifier::Write, &server);
        writer_->setEnabled(false);
        idle_ = new QTimer(reader_);
        idle_->setSingleShot(true);
        idle_->start(kIdleLimitMs);
        ++server_.connections_;
    }

    void Start() {
        // Alive while its descriptor is open.
        self_ = shared_from_this();
        server_.open_.push_back(self_);
        QObject::connect(idle_, &QTimer::timeout, reader_, [this] { Drop(); });
        QObject::connect(reader_, &QSocketNotifier::activated, reader_, [this] { Read(); });
        QObject::connect(writer_, &QSocketNotifier::activated, writer_, [this] { Flush(); });
        Read();
    }

    void Output(std::string_view text) override { Send(kFrameOutput, text); }
    void Error(std::string_view text) override { Send(kFrameError, text); }
    void Finish(int status) override {
        if (finished_) {
            return;
        }
        finished_ = true;
        Send(kFrameExit, std::to_string(status));
        CloseAfterWriting();
    }
    bool open() const override { return !closed_; }

    // The server goes: no callback runs any more.
    void Abandon() {
        onClosed = nullptr;
        self_.reset(); // the caller holds it meanwhile
        Close();
    }

private:
    void Send(char tag, std::string_view text) {
        if (!open() || closing_) {
            return;
        }
        out_ += EncodeFrame(tag, text);
        Flush();
        if (!closed_ && static_cast<qint64>(out_.size()) > kMaxUnread) {
            Drop();
        }
    }

    void Write(std::string_view bytes) {
        out_.append(bytes);
        Flush();
    }

    // Writes what the socket takes now; the rest when it becomes writable.
    void Flush() {
        while (!closed_ && !out_.empty()) {
            const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            if (n <= 0) {
                Drop(); // the caller went away
                return;
            }
            out_.erase(0, static_cast<size_t>(n));
        }
        if (closed_) {
            return;
        }
        writer_->setEnabled(!out_.empty());
        if (out_.empty() && closing_) {
            Close();
        }
    }

    void CloseAfterWriting() {
        closing_ = true;
        Flush();
    }

    // Each piece is taken as it arrives, so the limits of a request hold while it is read: a
    // client never makes the window hold more than the largest valid request.
    void Read() {
        char buffer[4096];
        // A client that never stops sending does not keep the window's thread: the rest is read
        // when the notifier says so again.
        for (int pieces = 0; pieces < kPiecesPerRead && !closed_; ++pieces) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                Take(std::string_view(buffer, static_cast<size_t>(n)));
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                Close(); // the caller closed its end (or the socket failed)
            }
            break;
        }
    }

    void Take(std::string_view rest) {
        if (closed_) {
            return;
        }
        if (phase_ == Phase::FirstLine) {
            // The first line may come in pieces ("29", then "99\n").
            const size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            if (line_.size() + piece.size() > kMaxFirstLine) {
                Drop();
                return;
            }
            line_.append(piece);
            if (end == std::string_view::npos) {
                return;
            }
            rest.remove_prefix(end + 1);
            if (line_ + '\n' == kShowRequest) {
                phase_ = Phase::Done;
                idle_->stop();
                if (server_.onShowRequest) {
                    server_.onShowRequest();
                }
                if (!closed_) {
                    Write(kShownAnswer);
                    CloseAfterWriting();
                }
                return;
            }
            if (line_ != "run") {
                Drop();
                return;
            }
            phase_ = Phase::Request;
        }
        if (phase_ == Phase::Request) {
            switch (request_.Feed(rest)) {
            case RequestReader::State::Incomplete:
                return;
            case RequestReader::State::Invalid:
                Drop();
                return;
            case RequestReader::State::Complete:
                phase_ = Phase::Running;
                idle_->stop();
                if (server_.onCommand) {
                    server_.onCommand(request_.request(), shared_from_this());
                } else {
                    Finish(1);
                }
                return;
            }
        }
        // Anything sent while a command runs is not read (a watch ends when the caller leaves).
    }

    void Drop() { Close(); }

    void Close() {
        if (closed_) {
            return;
        }
        closed_ = true;
        --server_.connections_;
        // The notifiers may be the ones whose signal brought us here.
        reader_->setEnabled(false);
        writer_->setEnabled(false);
        reader_->deleteLater();
        writer_->deleteLater();
        ::close(fd_);
        if (onClosed) {
            auto closed = std::move(onClosed);
            closed();
        }
        // Whoever still holds the reply keeps it; the server lets go once the loop runs again.
        if (self_) {
            QTimer::singleShot(0, &server_, [self = std::move(self_)] {});
        }
    }

    static constexpr size_t kMaxFirstLine = 16;
    static constexpr int kPiecesPerRead = 16;
    enum class Phase { FirstLine, Request, Running, Done };
    InstanceServer& server_;
    int fd_;
    QSocketNotifier* reader_ = nullptr;
    QSocketNotifier* writer_ = nullptr;
    QTimer* idle_ = nullptr;
    std::shared_ptr<Connection> self_;
    std::string out_;
    Phase phase_ = Phase::FirstLine;
    std::string line_;
    RequestReader request_;
    bool finished_ = false;
    bool closing_ = false;
    bool closed_ = false;
};

InstanceServer::InstanceServer() {
    resume_.setSingleShot(true);
    QObject::connect(&resume_, &QTimer::timeout, this, [this] {
        if (notifier_) {
            notifier_->setEnabled(true);
        }
    });
}

InstanceServer::~InstanceServer() {
    // Nothing a connection calls back may run while the program comes down.
    for (const std::weak_ptr<Connection>& open : open_) {
        if (const std::shared_ptr<Connection> connection = open.lock()) {
            connection->Abandon();
        }
    }
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
}

bool InstanceServer::Listen(const std::filesystem::path& socket, std::string* error) {
    const std::string path = socket.string();
    const std::optional<sockaddr_un> address = SocketAddress(socket);
    if (!address) {
        *error = "the socket's path is too long: " + path;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    ::unlink(path.c_str());
    const mode_t mask = ::umask(0077); // user access only, from the first moment
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    ::umask(mask);
    if (bound != 0 || ::listen(fd, 64) != 0) {
        *error = "cannot listen at " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = socket;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void InstanceServer::Accept() {
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno != EAGAIN) {
                // Out of descriptors or memory: keep the socket and try again a little later.
                notifier_->setEnabled(false);
                resume_.start(200);
            }
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid() || connections_ >= kMaxConnections) {
            ::close(client);
            continue;
        }
        std::erase_if(open_, [](const std::weak_ptr<Connection>& open) { return open.expired(); });
        std::make_shared<Connection>(*this, client)->Start();
    }
}

} // namespace varlo
