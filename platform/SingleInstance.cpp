#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace varlo {

namespace {
constexpr char kShowRequest[] = "2999\n";
constexpr char kAnswer[] = "shown\n";
} // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketPath() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir(runtime).exists()) {
        runtime = QDir::tempPath();
    }
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    }
    for (QChar& c : display) {
        if (!c.isLetterOrNumber()) {
            c = u'_';
        }
    }
    return runtime + QStringLiteral("/varlo-%1-%2").arg(::getuid()).arg(display);
}

bool SingleInstance::SignalRunningInstance(const QString& path, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kShowRequest);
    socket.flush();
    // The running window is asked in any case; an answer is waited for at most timeoutMs.
    while (socket.bytesAvailable() < static_cast<qint64>(sizeof kAnswer - 1)) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            break;
        }
    }
    return true;
}

bool SingleInstance::Claim(const QString& path) {
    // Two starts at the same moment: one asks, the other listens, never both listen.
    const QByteArray lockPath = (path + QStringLiteral(".lock")).toLocal8Bit();
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) {
        ::flock(lock, LOCK_EX);
    }
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } unlock{lock};
    // A listening instance answers; a socket left by a crashed run refuses and is taken over.
    if (SignalRunningInstance(path, 1000)) {
        return false;
    }
    QLocalServer::removeServer(path);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        server_.reset();
        return true; // run anyway rather than not at all
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client,
                             &QLocalSocket::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, [this, client] {
                if (client->readAll().startsWith("2999")) {
                    if (onShowRequest) {
                        onShowRequest();
                    }
                    client->write(kAnswer);
                    client->flush();
                }
            });
        }
    });
    return true;
}

} // namespace varlo
