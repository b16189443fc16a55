/*
 * Draws the macro library as an indented tree inside a scrolling row list, and turns clicks into a
 * selection and into folders opening or closing. A row is an index into the library's visible
 * rows, offset by firstRow. LocationOfRow and ItemAt give each row's item and its depth (stage),
 * and SelectRowAt writes the clicked row back into library->selection. With no library the list
 * draws only its background and ignores selection.
 */
#include "macroui/CEditShowList.h"

#include "platform/Painting.h"
#include "ui/CCheckButton.h"

namespace varlo {

CEditShowList::CEditShowList(Window* ownerWindow, int controlId, Rect controlRect, int, int,
                             QString caption, int isVisible, int isShown, int isDisabled)
    : CRowList(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
               isDisabled) {}

void CEditShowList::SetFolderImages(const QString& open, const QString& closed) {
    loadIcon(openFolder, open);
    loadIcon(closedFolder, closed);
}

bool CEditShowList::OnMouseMove(UINT, int x, int y) {
    return TrackHover(state, x, y);
}

void CEditShowList::SelectRowAt(int y) {
    if (library == nullptr) {
        return;
    }
    // RowAt gives the row within the view. A click past the listed rows clears both the library
    // selection and selectedRow (-1).
    const int row = RowAt(y);
    if (row < library->VisibleRowCount()) {
        selectedRow = firstRow + row;
        library->selection = library->LocationOfRow(selectedRow);
    } else {
        library->selection = MacroItemLocation::none();
        selectedRow = -1;
    }
}

bool CEditShowList::OnLButtonDown(UINT, int x, int y) {
    if (disabled != 0 || !rect.contains(x, y)) {
        return false;
    }
    // State 2 marks the button as held; it is what OnLButtonUp hands to ReleaseInside.
    state = 2;
    SelectRowAt(y);
    if (library != nullptr && selectedRow >= 0) {
        MacroItem* item = library->ItemAt(library->selection);
        const int stage = library->selection.stage;
        // A click within the icon column of a folder toggles it. The bound grows with depth: with
        // imageWidth 16 at scale 1 and stage 1, a click less than 32 px from the left edge
        // toggles.
        if (item != nullptr && item->isFolder != 0 &&
            x - rect.left < scaled(imageWidth, scale()) * (stage + 1)) {
            item->isOpen = item->isOpen != 0 ? 0 : 1;
        }
    }
    // This returns true for any press inside an enabled list, even when no row was hit.
    return true; // the selection or a folder changed
}

bool CEditShowList::OnLButtonUp(UINT, int x, int y) {
    return ReleaseInside(state, x, y);
}

bool CEditShowList::OnLButtonDblClk(UINT, int x, int y) {
    if (disabled != 0 || !rect.contains(x, y) || library == nullptr) {
        return false;
    }
    state = 1;
    const int row = RowAt(y);
    // A double click on a listed row toggles the row's isOpen and then tells onDoubleClick; below
    // the rows it does neither.
    if (row < library->VisibleRowCount() - firstRow) {
        selectedRow = firstRow + row;
        MacroItem* item = library->ItemAt(library->LocationOfRow(selectedRow));
        if (item != nullptr) {
            item->isOpen = item->isOpen != 0 ? 0 : 1;
        }
        Tell(onDoubleClick);
    }
    return true;
}

bool CEditShowList::OnRButtonUp(UINT, int x, int y) {
    if (disabled != 0 || !rect.contains(x, y)) {
        return false;
    }
    state = 1;
    // The row under the pointer is selected before either right-click callback runs, so both see
    // the new selection.
    SelectRowAt(y);
    if (onRightClickAt) {
        onRightClickAt({x, y});
    }
    Tell(onRightClick);
    return true;
}

// Picks firstRow. With nothing selected and every row fitting, the view goes back to the top. A
// selection below the view scrolls until it is the last visible row: selectedRow 20 with
// visibleRows 10 gives firstRow 11. Otherwise, a view running past the end is pulled back so the
// last row sits at the bottom.
void CEditShowList::EnsureSelectionVisible() {
    const int rows = library != nullptr ? library->VisibleRowCount() : 0;
    if (selectedRow < 0 && visibleRows >= rows) {
        firstRow = 0;
    } else if (selectedRow >= firstRow + visibleRows) {
        firstRow = selectedRow - visibleRows + 1;
    } else if (rows < firstRow + visibleRows) {
        firstRow = rows - visibleRows;
    }
    // This keeps firstRow at 0 or above when there are fewer rows than the view holds.
    firstRow = std::max(firstRow, 0);
}

void CEditShowList::Draw(QPainter& dc, Rect) {
    FillRect(dc, rect, kBackground);
    if (library == nullptr) {
        return;
    }
    const float s = scale();
    const int rows = library->VisibleRowCount();
    for (int g = 0; g < visibleRows && firstRow + g < rows; ++g) {
        const MacroItemLocation location = library->LocationOfRow(firstRow + g);
        const MacroItem* item = library->ItemAt(location);
        // An item ItemAt cannot find leaves its row blank.
        if (item == nullptr) {
            continue;
        }
        const Rect row{rect.left + scaled(2, s), rect.top + g * rowHeight(),
                       rect.right - scaled(2, s), rect.top + (g + 1) * rowHeight()};
        if (firstRow + g == selectedRow) {
            FillRect(dc, row, kSelectedRow);
        }
        // Each depth level indents by the icon width plus 3, scaled; a folder moves its name one
        // more such step to the right, past its icon.
        const int indent = static_cast<int>((imageWidth + 3) * s) * location.stage;
        int textLeft = row.left + indent;
        if (item->isFolder != 0) {
            const ImagePtr& icon = item->isOpen != 0 ? openFolder : closedFolder;
            DrawImage(dc, icon.get(), 0, 0, imageWidth, imageHeight, row.left + indent,
                      row.top + scaled(1, s), scaled(imageWidth, s), scaled(imageHeight, s));
            textLeft += static_cast<int>((imageWidth + 3) * s);
        }
        DrawText(dc, {textLeft, row.top, row.right, row.bottom},
                 QString::fromStdU16String(item->name), kStandardText, TEXT_WHITE, font);
    }
}

} // namespace varlo
