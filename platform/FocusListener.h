// The object a desk's reporter calls with the process of the focused window: Varlo's GNOME Shell
// extension and the KWin script both call Focused(u pid) on it, at kFocusListenerPath of
// Varlo's own session bus connection (its unique name, so several Varlo windows never take one
// another's reports). Registered while it lives.
#pragma once

#include <QDBusConnection>
#include <functional>
#include <memory>

namespace varlo {

inline constexpr const char* kFocusListenerPath = "/io/github/varlo/FocusListener";
inline constexpr const char* kFocusListenerInterface = "io.github.varlo.FocusListener";

class FocusListener {
public:
    explicit FocusListener(std::function<void(int pid)> onPid);
    ~FocusListener();
    FocusListener(const FocusListener&) = delete;
    FocusListener& operator=(const FocusListener&) = delete;

    // Registered on the session bus; the name reporters call it at.
    bool registered() const { return registered_; }
    QString busName() const;

private:
    class Object;
    std::unique_ptr<Object> object_;
    bool registered_ = false;
};

} // namespace varlo
