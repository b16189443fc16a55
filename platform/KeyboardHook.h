// The keyboard capture of the macro recorder, the key step editor and the shortcut dialog. No
// global hook (that would need root): while it runs, an application-wide event filter sees every
// key press and release of the program's windows and reports each to one window as message
// 0x401 (WM_HOOKKEY): wParam the virtual-key code of the key's position, lParam bit 31 set for a
// release and a 31-bit millisecond time stamp from a monotonic clock.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include "platform/Window.h"

namespace varlo {

constexpr UINT WM_HOOKKEY = 0x401;

class CKeyboardHook : public QObject {
public:
    CKeyboardHook();
    ~CKeyboardHook() override;
    CKeyboardHook(const CKeyboardHook&) = delete;
    CKeyboardHook& operator=(const CKeyboardHook&) = delete;

    // From now on every key event is reported to `window`.
    int StartHook(Window* window);
    // Harmless when not running; StartHook may follow again.
    int StopHook();
    bool running() const { return running_; }

    // The lParam of a report: the release bit and the 31-bit time stamp.
    static LPARAM ReportParam(bool release, uint32_t milliseconds);
    // Milliseconds of the monotonic clock, in 31 bits.
    static uint32_t Now31();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<Window> target_;
    bool running_ = false;
    const QEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
    QEvent::Type lastType_ = QEvent::None;
};

} // namespace varlo
