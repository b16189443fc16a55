#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// Rows of 20 design units that the keyboard walks and the wheel scrolls; what a row holds is the
// derived list's.
class CRowList : public CControlBase {
public:
    CRowList(Window* owner, int id, Rect rect, QString text, int visible, int shown, int disabled);
    int RowAt(int y) const;
    // How many rows there are to walk (the keyboard stops at the last).
    virtual int RowCount() const { return 0; }
    int rowHeight() const { return scaled(20, scale()); }
    // Screen readers are told a tree (rows open and close) rather than a list.
    virtual bool showsTree() const { return false; }

    int state = 0;
    int selectedRow = -1;
    int visibleRows = 0;
    int firstRow = 0;
    int imageWidth = 0;
    int imageHeight = 0;

protected:
    static constexpr COLORREF kBackground = 0x004B4B4B;
    static constexpr COLORREF kSelectedRow = 0x000066F5;
    void loadIcon(ImagePtr& slot, const QString& path);
};

} // namespace varlo
