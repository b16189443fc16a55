// One Varlo per user and display. The first start listens on a socket in $XDG_RUNTIME_DIR (user
// access only); a second start connects, asks the first to show its window (message 2999),
// waits at most a second for the answer and exits. A socket left by a crashed run refuses
// connections: it is removed and taken over.
#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

namespace varlo {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // The socket's name for this user and display.
    static QString SocketPath();
    // True when another instance answered (it shows its window now).
    static bool SignalRunningInstance(const QString& path, int timeoutMs = 1000);

    // Becomes the running instance; false when another one runs (after signalling it).
    bool Claim(const QString& path);
    // Called on the event loop when a second start asks for the window.
    std::function<void()> onShowRequest;

private:
    std::unique_ptr<QLocalServer> server_;
};

} // namespace varlo
