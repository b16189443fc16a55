// The keyboard capture of the macro recorder, the key step editor and the shortcut dialog. No
// global hook (that would need root): while it runs, an application-wide event filter sees every
// key press and release of the program's windows and posts each, in order, to one window's
// handler.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "platform/Window.h"

namespace varlo {

// One key the capture saw: the virtual-key code of the key's position, whether it was released,
// and a 31-bit millisecond time stamp from a monotonic clock.
struct HookKey {
    uint8_t key = 0;
    bool release = false;
    uint32_t milliseconds = 0;
};

class CKeyboardHook : public QObject {
public:
    CKeyboardHook();
    ~CKeyboardHook() override;
    CKeyboardHook(const CKeyboardHook&) = delete;
    CKeyboardHook& operator=(const CKeyboardHook&) = delete;

    // From now on every key event is posted to `window`, which hands it to `report`.
    using Report = std::function<void(const HookKey&)>;
    int StartHook(Window* window, Report report);
    // Harmless when not running; StartHook may follow again.
    int StopHook();
    bool running() const { return running_; }

    // Milliseconds of the monotonic clock, in 31 bits.
    static uint32_t Now31();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<Window> target_;
    Report report_;
    bool running_ = false;
    const QEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
    QEvent::Type lastType_ = QEvent::None;
};

} // namespace varlo
