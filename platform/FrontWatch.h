// A source of the program in front on a desk that has its own way of telling it (a compositor's
// IPC, a Wayland protocol, a shell extension). Each reports the process of the window that took
// the focus as the desk tells it, on the application's event loop; nothing is polled.
#pragma once

#include <QString>
#include <functional>

namespace varlo {

class FrontWatch {
public:
    virtual ~FrontWatch() = default;
    FrontWatch() = default;
    FrontWatch(const FrontWatch&) = delete;
    FrontWatch& operator=(const FrontWatch&) = delete;

    // The process of the window now in front; 0 when no window is, or its process is unknown.
    std::function<void(int pid)> onFront;
    // The source stopped answering (its compositor or extension went away): why, in a line.
    std::function<void(const QString& why)> onLost;

    // What tells the focus here, for the programs dialog and the log ("sway IPC", ...).
    virtual QString name() const = 0;
    // Whether the source is working (connected, subscribed or at least asked).
    virtual bool running() const = 0;

protected:
    // The source is gone: onLost is told once, and `lost()` stays true.
    void Lose(const QString& why) {
        if (lost_) {
            return;
        }
        lost_ = true;
        if (onLost) {
            onLost(why);
        }
    }
    bool lost() const { return lost_; }

private:
    bool lost_ = false;
};

} // namespace varlo
