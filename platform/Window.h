// A window with the message shape the toolkit is written in: SendMessage calls the handler at
// once, PostMessage queues the same call through the event loop (in order), timers have ids.
#pragma once

#include <QBasicTimer>
#include <QRegion>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/WinTypes.h"

namespace varlo {

class Window : public QWidget {
public:
    explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The message map: every message of this window comes here.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return OnMessage(message, wParam, lParam);
    }
    void PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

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
