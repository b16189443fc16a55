// The program in front on sway and i3 (and other compositors speaking i3 IPC): window events on
// the compositor's IPC socket, which carry the process of Wayland and X11 windows alike. One
// GET_TREE tells the window in front at the start.
#pragma once

#include <QSocketNotifier>
#include <memory>
#include <string>

#include "desktop/I3Ipc.h"
#include "platform/FrontWatch.h"

namespace varlo {

class SwayFocusWatch : public FrontWatch {
public:
    // Connects to the socket at `path` (non-blocking); `running()` tells whether it did.
    explicit SwayFocusWatch(const QString& path);
    ~SwayFocusWatch() override;

    QString name() const override { return QStringLiteral("i3 IPC (sway)"); }
    bool running() const override { return fd_ >= 0; }

private:
    void Send(uint32_t type, std::string_view payload);
    void OnReadable();
    void OnWritable();
    void Close(const QString& why);

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    std::string outgoing_;
    I3MessageReader reader_;
};

} // namespace varlo
