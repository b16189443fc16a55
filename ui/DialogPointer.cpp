// CDlgBase's pointer dispatch: the Qt mouse events become Handle* calls (which tests drive
// directly), hover and capture, clicks on controls and background drags that move the window.
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>

#include "platform/UiGlobals.h"
#include "ui/CDlgBase.h"
#include "ui/CWndPopup.h"

namespace varlo {

namespace {
UINT keyFlags(Qt::MouseButtons buttons) {
    UINT flags = 0;
    if ((buttons & Qt::LeftButton) != 0) {
        flags |= MK_LBUTTON;
    }
    if ((buttons & Qt::RightButton) != 0) {
        flags |= MK_RBUTTON;
    }
    return flags;
}
} // namespace

// A move first gives a pending background press its chance to become a window drag. It then either
// feeds the current hot control alone or rescans the controls to pick a new hot control.
void CDlgBase::HandleMouseMove(UINT flags, int x, int y) {
    StartBackgroundDrag(flags, x, y);
    if (!tracking) {
        tracking = true;
        hoverPending_ = true;
    }
    // The hover notice comes once the pointer has rested: every move starts the wait again.
    if (hoverPending_) {
        hoverTimer_.start(1);
    }
    // While the pointer stays inside the hot control, only that control gets the move, and no
    // other control is scanned or repainted.
    if (hotControl != nullptr && hotControl->rect.contains(x, y) && tracking) {
        lastMousePos = {x, y};
        // hotControl is read again after the call, so nothing is invalidated if it was cleared
        // meanwhile.
        if (hotControl->OnMouseMove(flags, x, y) && hotControl != nullptr) {
            InvalidateRect(hotControl->rect);
        }
        return;
    }
    // With the button held over a control, leaving its rectangle does not pass the hot state to
    // another control, so the release still reaches the pressed one.
    if (buttonDown) {
        return;
    }
    lastMousePos = {x, y};
    CControlBase* oldHot = hotControl;
    bool found = false;
    if (tracking) {
        // Every live control that tracks the mouse gets the move, so a control the pointer has
        // left can drop its own hover look. Where rectangles overlap, the last match in group
        // order becomes hot.
        for (const auto& group : controlGroups) {
            for (const auto& control : group) {
                if (!control || !control->isLive() || !control->tracksMouse) {
                    continue;
                }
                control->OnMouseMove(flags, x, y);
                if (control->rect.contains(x, y)) {
                    hotControl = control.get();
                    found = true;
                }
            }
        }
    }
    // The old hot control is repainted even when it is found again, and then the new one is
    // repainted.
    if (oldHot != nullptr) {
        InvalidateRect(oldHot->rect);
    }
    if (found) {
        InvalidateRect(hotControl->rect);
    } else {
        hotControl = nullptr;
    }
}

Point CDlgBase::CursorInClient() const {
    const QPoint local = mapFromGlobal(QCursor::pos());
    return {local.x(), local.y()};
}

void CDlgBase::HandleMouseLeave() {
    // Clearing tracking makes the next move set hoverPending_ again, so each entry into the window
    // brings one hover notice.
    tracking = false;
    hoverTimer_.stop();
    // During a press the hot control is kept, so the release still goes to it.
    if (buttonDown) {
        return;
    }
    if (hotControl != nullptr) {
        const Point cursor = CursorInClient();
        // If the window is maximised and the cursor is still over the control, its real position
        // is kept. Otherwise (-1, -1), a point above and to the left of the client area, makes the
        // control drop its hover.
        lastMousePos = isMaximized() && hotControl->rect.contains(cursor) ? cursor : Point{-1, -1};
        hotControl->OnMouseMove(0, lastMousePos.x, lastMousePos.y);
        InvalidateRect(hotControl->rect);
    }
    hotControl = nullptr;
}

void CDlgBase::HandleMouseHover() {
    // Only the first call after the pointer re-enters acts; later calls find the flag cleared
    // until the next leave.
    if (!hoverPending_) {
        return;
    }
    hoverPending_ = false;
    const Point cursor = CursorInClient();
    if (hotControl != nullptr && hotControl->rect.contains(cursor)) {
        lastMousePos = cursor;
        InvalidateRect(hotControl->rect);
    }
}

void CDlgBase::HandleLButtonDown(UINT flags, int x, int y) {
    // A press on anything but the active control first deactivates it, and this includes a press
    // on the background.
    if (activeControl != nullptr && activeControl != hotControl) {
        activeControl->SetActive(false);
        activeControl = nullptr;
    }
    if (hotControl != nullptr && hotControl->rect.contains(x, y)) {
        buttonDown = true;
        activeControl = hotControl;
        pressedRect = hotControl->rect;
        if (hotControl->OnLButtonDown(flags, x, y)) {
            InvalidateRect(pressedRect);
        }
        // The capture is set whether or not the control asked for a repaint.
        captured = true;
        return;
    }
    // pressedRect takes the -1 marker that stands for no pressed control.
    pressedRect = {-1, -1, -1, -1};
    // Any point of the window that is not a control drags it, once the pointer moves with the
    // button held: a press and release with no move between (a tap) is no drag, and a window
    // manager asked to move on the press alone follows the pointer until the next click.
    backgroundPress_ = Point{x, y};
    backgroundPressed_ = true;
}

void CDlgBase::StartBackgroundDrag(UINT flags, int x, int y) {
    if (!backgroundPressed_) {
        return;
    }
    if ((flags & MK_LBUTTON) == 0) {
        backgroundPressed_ = false; // the release went elsewhere
        return;
    }
    // The distance is the sum of the x and y offsets from the press. A press at (10, 10) and a
    // move to (13, 12) give 5, which starts no drag if the style hint is 10.
    const int distance = std::abs(x - backgroundPress_.x) + std::abs(y - backgroundPress_.y);
    if (distance < QGuiApplication::styleHints()->startDragDistance()) {
        return;
    }
    backgroundPressed_ = false;
    // The count grows even where no system move is asked for, as on the offscreen platform, so a
    // drag can be seen without a window manager.
    ++backgroundDrags;
    if (windowHandle() != nullptr && isVisible() &&
        QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        windowHandle()->startSystemMove();
    }
}

void CDlgBase::HandleLButtonUp(UINT flags, int x, int y) {
    // All press state is cleared before the control is called, so its notification runs with no
    // press in progress.
    backgroundPressed_ = false;
    captured = false;
    buttonDown = false;
    if (hotControl != nullptr) {
        // The rectangle and the pointer are taken before the call because the hot control may be
        // gone afterwards.
        const Rect remembered = hotControl->rect;
        const CControlBase* released = hotControl;
        const bool changed = hotControl->OnLButtonUp(flags, x, y);
        AnnounceChange(released);
        // The notification handler ran inside that call and may have cleared the hot control.
        if (changed && hotControl != nullptr) {
            // A control flagged repaintsHost has the whole window repainted; any other control has
            // only the rectangle it had.
            if (hotControl->repaintsHost) {
                Invalidate();
            } else {
                InvalidateRect(remembered);
            }
        }
        // When a change cleared the hot control, nothing is reset here. Otherwise a release inside
        // the pressed or current rectangle keeps the control hot, and a release outside drops it,
        // since moves during the press never changed it.
        if (hotControl != nullptr || !changed) {
            if (pressedRect.contains(x, y) || remembered.contains(x, y)) {
                lastMousePos = {x, y};
            } else {
                lastMousePos = {-1, -1};
                hotControl = nullptr;
            }
        }
    }
    pressedRect = {-1, -1, -1, -1};
}

void CDlgBase::HandleLButtonDblClk(UINT flags, int x, int y) {
    // Without a hot control a double click does nothing. Otherwise the first control under the
    // point, in group order, sets the rectangle that is repainted, while the call goes to the hot
    // control.
    if (hotControl == nullptr) {
        return;
    }
    for (const auto& group : controlGroups) {
        for (const auto& control : group) {
            if (control && control->rect.contains(x, y)) {
                hotControl->OnLButtonDblClk(flags, x, y);
                pressedRect = control->rect;
                InvalidateRect(pressedRect);
                return;
            }
        }
    }
}

void CDlgBase::HandleRButtonUp(UINT flags, int x, int y) {
    // Only the first control group is searched. The hot control receives the release if the point
    // lies on any control of that group.
    for (const auto& control : controlGroups[0]) {
        if (control && control->rect.contains(x, y)) {
            if (hotControl != nullptr) {
                hotControl->OnRButtonUp(flags, x, y);
            }
            return;
        }
    }
}

void CDlgBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    OnMouseMoveMessage(keyFlags(event->buttons()), p.x(), p.y());
}

void CDlgBase::mousePressEvent(QMouseEvent* event) {
    // Only left presses are passed on, so a right click acts on its release alone.
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        OnLButtonDownMessage(keyFlags(event->buttons()), p.x(), p.y());
    }
}

void CDlgBase::wheelEvent(QWheelEvent* event) {
    const QPoint p = event->position().toPoint();
    // angleDelta is in eighths of a degree, and one common wheel notch gives 120. Accepting the
    // event keeps it from reaching the parent widget.
    OnMouseWheel(event->angleDelta().y(), p.x(), p.y());
    event->accept();
}

void CDlgBase::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // At a release, Qt's buttons() no longer includes the released button, so the flags here lack
    // MK_LBUTTON.
    if (event->button() == Qt::LeftButton) {
        HandleLButtonUp(keyFlags(event->buttons()), p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        HandleRButtonUp(keyFlags(event->buttons()), p.x(), p.y());
    }
}

void CDlgBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        HandleLButtonDblClk(keyFlags(event->buttons()), p.x(), p.y());
    }
}

void CDlgBase::leaveEvent(QEvent*) {
    HandleMouseLeave();
}

} // namespace varlo
