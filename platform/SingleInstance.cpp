#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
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
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        if (SignalRunningInstance(path)) {
            server_.reset();
            return false;
        }
        // Nobody answers: a socket left by a run that ended without removing it.
        QLocalServer::removeServer(path);
        if (!server_->listen(path)) {
            server_.reset();
            return true; // run anyway rather than not at all
        }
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
