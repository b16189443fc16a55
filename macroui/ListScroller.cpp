/*
 * Keeps a row list's first row and its scroll bar in step. The constructor wires the bar's press,
 * drag and click callbacks to OnPart, OnThumb and Sync, and follows each with `afterBar_`.
 * ScrollTo and OnThumb clamp the first row, and ScrollTo then resyncs the bar. With a null bar
 * nothing is wired and Sync does nothing, but ScrollTo and OnWheel still move the list.
 */
#include "macroui/ListScroller.h"

#include <algorithm>

#include "platform/Window.h"

namespace varlo {

ListScroller::ListScroller(CRowList* list, CVScrollBar* bar, std::function<int()> rowCount,
                           std::function<void()> afterBar)
    : list_(list), bar_(bar), rowCount_(std::move(rowCount)), afterBar_(std::move(afterBar)) {
    if (bar_ == nullptr) {
        return;
    }
    // `then` wraps a handler so that it takes whatever arguments the bar passes and runs
    // `afterBar_`, when one is set, after the handler.
    const auto then = [this](auto step) {
        return [this, step](auto... value) {
            step(value...);
            if (afterBar_) {
                afterBar_();
            }
        };
    };
    bar_->onPressed = then([this] { OnPart(bar_->pressedPart); });
    bar_->onChanged = then([this](int position) { OnThumb(position); });
    bar_->onClick = then([this] { Sync(); });
}

int ListScroller::LastFirstRow() const {
    // 20 rows with 8 visible gives 12. With fewer rows than visible, the result is 0, so the list
    // cannot scroll.
    return std::max(0, rowCount_() - list_->visibleRows);
}

void ListScroller::ScrollTo(int firstRow) {
    list_->firstRow = std::clamp(firstRow, 0, LastFirstRow());
    Sync();
    // The repaint happens only when the list has an owner window.
    if (list_->owner != nullptr) {
        list_->owner->InvalidateRect(list_->rect);
    }
}

void ListScroller::Sync() {
    if (bar_ != nullptr) {
        bar_->SetScrollInfo(list_->firstRow, list_->visibleRows, rowCount_());
    }
}

void ListScroller::OnPart(CVScrollBar::Part part) {
    switch (part) {
    case CVScrollBar::UpArrow:
        ScrollTo(list_->firstRow - 1);
        break;
    case CVScrollBar::DownArrow:
        ScrollTo(list_->firstRow + 1);
        break;
    case CVScrollBar::TrackAbove:
        // A page is one row less than the visible rows, and never less than one. With 8 visible
        // rows it moves 7; with 1 visible row it moves 1.
        ScrollTo(list_->firstRow - std::max(1, list_->visibleRows - 1));
        break;
    case CVScrollBar::TrackBelow:
        ScrollTo(list_->firstRow + std::max(1, list_->visibleRows - 1));
        break;
    default:
        break;
    }
}

void ListScroller::OnThumb(int position) {
    // Unlike ScrollTo, this does not resync the bar after clamping.
    list_->firstRow = std::clamp(position, 0, LastFirstRow());
    if (list_->owner != nullptr) {
        list_->owner->InvalidateRect(list_->rect);
    }
}

void ListScroller::OnWheel(int delta) {
    // Only the delta's sign counts: any positive amount moves up one row, any negative amount down
    // one, and zero does nothing.
    if (delta > 0) {
        ScrollTo(list_->firstRow - 1);
    } else if (delta < 0) {
        ScrollTo(list_->firstRow + 1);
    }
}

} // namespace varlo
