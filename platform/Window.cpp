/*
 * Wraps a QWidget with the toolkit's services: repaint requests that can also be collected into a
 * region, work queued to the widget's thread, and numbered timers kept in a map from id to
 * QBasicTimer and dispatched to OnTimer. Gathering starts with GatherAskedRepaints and ends with
 * TakeAskedRepaints, which returns what was asked in between.
 */
#include "platform/Window.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimerEvent>
#include <utility>

namespace varlo {

Window::Window(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void Window::requestRepaint(const QRect& area) {
    // While gathering, each area is also added to the region; the repaint is scheduled either way.
    if (gathering_) {
        asked_ += area;
    }
    update(area);
}

void Window::GatherAskedRepaints() {
    gathering_ = true;
    asked_ = QRegion();
}

QRegion Window::TakeAskedRepaints() {
    gathering_ = false;
    return std::exchange(asked_, QRegion());
}

void Window::Post(std::function<void()> work) {
    // The guard is checked when the work runs, not when it is posted, so a window destroyed in the
    // meantime drops it.
    QPointer<Window> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, work = std::move(work)] {
            if (self) {
                work();
            }
        },
        Qt::QueuedConnection);
}

void Window::SetTimer(int id, int milliseconds) {
    // Starting an id that already runs restarts its timer with the new interval.
    timers_[id].start(milliseconds, this);
}

void Window::KillTimer(int id) {
    auto found = timers_.find(id);
    if (found != timers_.end()) {
        found->second.stop();
        timers_.erase(found);
    }
}

bool Window::TimerRunning(int id) const {
    auto found = timers_.find(id);
    return found != timers_.end() && found->second.isActive();
}

std::vector<int> Window::RunningTimers() const {
    std::vector<int> running;
    for (const auto& [id, timer] : timers_) {
        if (timer.isActive()) {
            running.push_back(id);
        }
    }
    return running;
}

void Window::timerEvent(QTimerEvent* event) {
    for (auto& [id, timer] : timers_) {
        if (timer.timerId() == event->timerId()) {
            OnTimer(id);
            return;
        }
    }
    QWidget::timerEvent(event);
}

Point Window::ClientToScreen(Point p) const {
    const QPoint global = mapToGlobal(QPoint(p.x, p.y));
    return {global.x(), global.y()};
}

Point Window::ScreenToClient(Point p) const {
    const QPoint local = mapFromGlobal(QPoint(p.x, p.y));
    return {local.x(), local.y()};
}

void Window::SetTopmost(bool topmost) {
    // Returning when nothing changes avoids the hide and reshow that a flag change causes.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) {
        return;
    }
    // Changing a window flag hides the window; a shown window is shown again where it was.
    const bool wasShown = isVisible();
    const QPoint at = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (wasShown) {
        move(at);
        show();
    }
}

} // namespace varlo
