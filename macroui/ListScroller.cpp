#include "macroui/ListScroller.h"

#include <algorithm>

#include "platform/Window.h"

namespace varlo {

int ListScroller::LastFirstRow() const {
    return std::max(0, rowCount_() - list_->visibleRows);
}

void ListScroller::ScrollTo(int firstRow) {
    list_->firstRow = std::clamp(firstRow, 0, LastFirstRow());
    Sync();
    if (list_->owner != nullptr) {
        list_->owner->InvalidateRect(list_->rect);
    }
}

void ListScroller::Sync() {
    if (bar_ != nullptr) {
        bar_->SetScrollInfo(list_->firstRow, list_->visibleRows, rowCount_());
    }
}

void ListScroller::OnBar(WPARAM part, LPARAM code) {
    if (code == 1) {
        switch (part) {
        case CVScrollBar::UpArrow:
            ScrollTo(list_->firstRow - 1);
            break;
        case CVScrollBar::DownArrow:
            ScrollTo(list_->firstRow + 1);
            break;
        case CVScrollBar::TrackAbove:
            ScrollTo(list_->firstRow - std::max(1, list_->visibleRows - 1));
            break;
        case CVScrollBar::TrackBelow:
            ScrollTo(list_->firstRow + std::max(1, list_->visibleRows - 1));
            break;
        default:
            break;
        }
    } else if (code == 3 && bar_ != nullptr) {
        list_->firstRow = std::clamp(bar_->pos, 0, LastFirstRow());
        if (list_->owner != nullptr) {
            list_->owner->InvalidateRect(list_->rect);
        }
    } else if (code == 2) {
        Sync();
    }
}

void ListScroller::OnWheel(int delta) {
    if (delta > 0) {
        ScrollTo(list_->firstRow - 1);
    } else if (delta < 0) {
        ScrollTo(list_->firstRow + 1);
    }
}

} // namespace varlo
