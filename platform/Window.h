// The toolkit's window: work posted to its thread (in order, from any thread), timers with ids,
// repaints of rectangles.
#pragma once

#include <QBasicTimer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/Geometry.h"

namespace varlo {

class Window : public QWidget {
public:
    explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Runs `work` on the window's thread after what is queued there now, in the order posted
    // (safe from any thread); dropped if the window has gone by then.
    void Post(std::function<void()> work);

    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool TimerRunning(int id) const;
    // The ids of the timers running now, in order.
    std::vector<int> RunningTimers() const;
    virtual void OnTimer(int /*id*/) {}

    // Schedules a repaint of the rectangle (client coordinates); the whole client area when none.
    void InvalidateRect(const Rect& rect) { requestRepaint(toQRect(rect)); }
    void Invalidate() { requestRepaint(rect()); }
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    void SetTopmost(bool topmost);
    void SetOpacity(double opacity) { setWindowOpacity(opacity); }

protected:
    void timerEvent(QTimerEvent* event) override;
    // From now on the repaints asked for are also gathered, until TakeAskedRepaints.
    void GatherAskedRepaints();
    QRegion TakeAskedRepaints();

private:
    static QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
    void requestRepaint(const QRect& area);
    std::map<int, QBasicTimer> timers_;
    bool gathering_ = false;
    QRegion asked_;
};

} // namespace varlo
