#include "platform/KeyboardHook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <chrono>

#include "platform/EvdevKeys.h"

namespace varlo {

CKeyboardHook::CKeyboardHook() = default;

CKeyboardHook::~CKeyboardHook() {
    StopHook();
}

int CKeyboardHook::StartHook(Window* window, Report report) {
    target_ = window;
    report_ = std::move(report);
    if (!running_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        running_ = true;
    }
    return 1;
}

int CKeyboardHook::StopHook() {
    if (running_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    running_ = false;
    return 1;
}

uint32_t CKeyboardHook::Now31() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return static_cast<uint32_t>(ms) & 0x7FFFFFFFU;
}

bool CKeyboardHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && target_ != nullptr &&
        watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An event that no widget takes travels up to the parents; report it once.
        if (key == lastEvent_ && key->timestamp() == lastTimestamp_ && type == lastType_) {
            return QObject::eventFilter(watched, event);
        }
        lastEvent_ = key;
        lastTimestamp_ = key->timestamp();
        lastType_ = type;
        // Auto-repeat arrives as repeated presses, as a keyboard hook reports them; the
        // releases in between are not real.
        const bool release = type == QEvent::KeyRelease;
        if (!(release && key->isAutoRepeat())) {
            // X11 and Wayland both add 8 to the evdev code.
            const quint32 scan = key->nativeScanCode();
            const uint8_t vk = scan >= 8 ? VirtualKeyOfEvdev(scan - 8) : 0;
            if (vk != 0) {
                target_->Post([report = report_, key = HookKey{vk, release, Now31()}] {
                    if (report) {
                        report(key);
                    }
                });
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varlo
