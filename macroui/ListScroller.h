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
    ListScroller(CRowList* list, CVScrollBar* bar, std::function<int()> rowCount)
        : list_(list), bar_(bar), rowCount_(std::move(rowCount)) {}

    // Range = rows, page = visible rows, position = first row.
    void Sync();
    // A notification of the bar: a press on a part, or the thumb dragged.
    void OnBar(WPARAM part, LPARAM code);
    // One notch up (positive) or down moves one row.
    void OnWheel(int delta);
    // The first shown row, limited to what can be shown.
    void ScrollTo(int firstRow);

private:
    int LastFirstRow() const;

    CRowList* list_;
    CVScrollBar* bar_;
    std::function<int()> rowCount_;
};

} // namespace varlo
