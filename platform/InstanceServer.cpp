#include "platform/InstanceServer.h"

#include "instance/SocketAddress.h"

#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace varlo {

class InstanceServer::Connection : public CommandReply,
                                   public std::enable_shared_from_this<Connection> {
public:
    Connection(InstanceServer& server, int fd) : server_(server) {
        socket_ = new QLocalSocket(&server);
        socket_->setSocketDescriptor(fd);
        idle_ = new QTimer(socket_);
        idle_->setSingleShot(true);
        idle_->start(kIdleLimitMs);
        ++server_.connections_;
    }

    void Start() {
        // The socket keeps its connection alive until it is gone.
        auto self = shared_from_this();
        QObject::connect(idle_, &QTimer::timeout, socket_, [this] { Drop(); });
        QObject::connect(socket_, &QLocalSocket::readyRead, socket_, [this] { Read(); });
        QObject::connect(socket_, &QLocalSocket::disconnected, socket_, [self] { self->Gone(); });
        QObject::connect(socket_, &QLocalSocket::errorOccurred, socket_, [this] { Drop(); });
        if (socket_->bytesAvailable() > 0) {
            Read();
        }
    }

    void Output(std::string_view text) override { Send(kFrameOutput, text); }
    void Error(std::string_view text) override { Send(kFrameError, text); }
    void Finish(int status) override {
        if (finished_) {
            return;
        }
        finished_ = true;
        Send(kFrameExit, std::to_string(status));
        if (socket_ != nullptr) {
            socket_->disconnectFromServer(); // after what is written
        }
    }
    bool open() const override { return socket_ != nullptr && !closed_; }

private:
    void Send(char tag, std::string_view text) {
        if (!open()) {
            return;
        }
        const std::string frame = EncodeFrame(tag, text);
        socket_->write(frame.data(), static_cast<qint64>(frame.size()));
        if (socket_->bytesToWrite() > kMaxUnread) {
            Drop();
        }
    }

    void Read() {
        if (socket_ == nullptr) {
            return;
        }
        const QByteArray bytes = socket_->readAll();
        std::string_view rest(bytes.constData(), static_cast<size_t>(bytes.size()));
        if (phase_ == Phase::FirstLine) {
            // The first line may come in pieces ("29", then "99\n").
            const size_t end = rest.find('\n');
            line_.append(rest.substr(0, end));
            if (line_.size() > 16) {
                Drop();
                return;
            }
            if (end == std::string_view::npos) {
                return;
            }
            rest.remove_prefix(end + 1);
            if (line_ == "2999") {
                phase_ = Phase::Done;
                idle_->stop();
                if (server_.onShowRequest) {
                    server_.onShowRequest();
                }
                if (socket_ != nullptr) {
                    socket_->write(kShownAnswer.data(), kShownAnswer.size());
                    socket_->disconnectFromServer();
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

    void Drop() {
        if (socket_ != nullptr && !closed_) {
            socket_->abort();
        }
    }

    void Gone() {
        if (closed_) {
            return;
        }
        closed_ = true;
        --server_.connections_;
        QLocalSocket* socket = socket_;
        socket_ = nullptr;
        if (socket != nullptr) {
            socket->deleteLater(); // after the signal that brought us here
        }
        if (onClosed) {
            auto closed = std::move(onClosed);
            closed();
        }
    }

    enum class Phase { FirstLine, Request, Running, Done };
    InstanceServer& server_;
    QPointer<QLocalSocket> socket_;
    QTimer* idle_ = nullptr;
    Phase phase_ = Phase::FirstLine;
    std::string line_;
    RequestReader request_;
    bool finished_ = false;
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
    for (QLocalSocket* socket : findChildren<QLocalSocket*>()) {
        socket->disconnect();
        delete socket;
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
        std::make_shared<Connection>(*this, client)->Start();
    }
}

} // namespace varlo
