// A row list and its scroll bar kept in step: the bar's range and page follow the rows, its
// arrows move one row, its track a page (visible rows minus one, never before the first row or
// past the last full page), its thumb anywhere; the wheel moves one row.
#pragma once

#include <functional>

#include "ui/CRowList.h"
#include "ui/CVScrollBar.h"

namespace varlo {

class ListScroller {
public:
    // Takes the bar's callbacks; `afterBar` runs after each thing the bar said (a repaint).
    ListScroller(CRowList* list, CVScrollBar* bar, std::function<int()> rowCount,
                 std::function<void()> afterBar = nullptr);

    // Range = rows, page = visible rows, position = first row.
    void Sync();
    // One notch up (positive) or down moves one row.
    void OnWheel(int delta);
    // The first shown row, limited to what can be shown.
    void ScrollTo(int firstRow);

private:
    int LastFirstRow() const;
    // A press on a part of the bar; the thumb dragged to `position`.
    void OnPart(CVScrollBar::Part part);
    void OnThumb(int position);

    CRowList* list_;
    CVScrollBar* bar_;
    std::function<int()> rowCount_;
    std::function<void()> afterBar_;
};

} // namespace varlo
