/*
 * Builds the macro dialogs' lists inside one dark panel. The constructor adds the panel to the
 * dialog's dark panels. The list sits two pixels inside the panel on the left, top and bottom and
 * stops 14 pixels short of the right edge. The scroll bar fills 2 to 12 pixels in from the right
 * edge. Each control is moved into the dialog through AddControl, and its pointer is returned.
 */
#include "macroui/ListPanel.h"

#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "ui/CVScrollBar.h"
#include "ui/ControlTable.h"

namespace varlo {

ListPanel::ListPanel(SubDialog& dialog, std::vector<Rect>& darkPanels, const Rect& panel)
    : dialog_(dialog), panel_(panel) {
    darkPanels.push_back(PlacedRect(panel, {}));
}

Rect ListPanel::ListRect() const {
    // For the select dialog's panel {24, 53, 504, 324}, this gives {26, 55, 490, 322} before
    // placement.
    return PlacedRect({panel_.left + 2, panel_.top + 2, panel_.right - 14, panel_.bottom - 2}, {});
}

CEditShowList* ListPanel::AddLibraryTree(int id, MacroLibrary& library) const {
    auto list = std::make_unique<CEditShowList>(&dialog_, id, ListRect(), 0, 0, QString(), 1, 1, 0);
    // The tree draws its rows from this library.
    list->library = &library;
    list->SetFolderImages(QStringLiteral("foldr_open.png"), QStringLiteral("foldr_close.png"));
    return dialog_.AddControl(0, std::move(list));
}

CImageShowList* ListPanel::AddStepList(int id) const {
    auto list =
        std::make_unique<CImageShowList>(&dialog_, id, ListRect(), 0, 0, QString(), 1, 1, 0);
    list->SetStepImages(QStringLiteral("macro_up.png"), QStringLiteral("macro_down.png"),
                        QStringLiteral("macro_time.png"));
    return dialog_.AddControl(0, std::move(list));
}

CVScrollBar* ListPanel::AddScrollBar(int id) const {
    // The bar is 10 pixels wide and leaves a 2-pixel gap after the list's right edge. For {24, 53,
    // 504, 324} that is {492, 55, 502, 322}.
    auto bar = std::make_unique<CVScrollBar>(
        &dialog_, id,
        PlacedRect({panel_.right - 12, panel_.top + 2, panel_.right - 2, panel_.bottom - 2}, {}),
        QString(), 1, 1, 0);
    bar->LoadArrowImages();
    return dialog_.AddControl(0, std::move(bar));
}

} // namespace varlo
