// The macro dialogs' lists: each on a dark panel of the frame, inset two pixels, with its
// scroll bar along the panel's right edge. Panels are design rectangles.
#pragma once

#include "dialogs/SubDialog.h"

namespace varlo {

class CEditShowList;
class CImageShowList;
class CVScrollBar;
class MacroLibrary;

class ListPanel {
public:
    // The panel is drawn dark by the dialog from now on.
    ListPanel(SubDialog& dialog, std::vector<Rect>& darkPanels, const Rect& panel);

    CEditShowList* AddLibraryTree(int id, MacroLibrary& library) const;
    CImageShowList* AddStepList(int id) const;
    CVScrollBar* AddScrollBar(int id) const;

private:
    Rect ListRect() const;

    SubDialog& dialog_;
    Rect panel_;
};

} // namespace varlo
