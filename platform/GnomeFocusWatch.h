// The program in front on GNOME Wayland: Varlo's GNOME Shell extension
// (packaging/gnome-shell/varlo-focus@varlo.github.io) owns io.github.varlo.FocusReporter on the
// session bus. Varlo subscribes once, without waiting (the answer is the focused window's
// process), and the extension then calls the FocusListener whenever the focus moves. Where it
// does not answer within a second (not installed, not switched on) the watch is lost and the
// next source takes over.
#pragma once

#include <QObject>
#include <memory>

#include "platform/FocusListener.h"
#include "platform/FrontWatch.h"

namespace varlo {

class GnomeFocusWatch : public FrontWatch {
public:
    GnomeFocusWatch();
    ~GnomeFocusWatch() override;

    QString name() const override { return QStringLiteral("GNOME Shell extension"); }
    bool running() const override { return started_ && !lost(); }

    static constexpr const char* kService = "io.github.varlo.FocusReporter";
    static constexpr const char* kPath = "/io/github/varlo/FocusReporter";

private:
    std::unique_ptr<FocusListener> listener_;
    std::unique_ptr<QObject> receiver_; // the pending call's
    bool started_ = false;
};

} // namespace varlo
