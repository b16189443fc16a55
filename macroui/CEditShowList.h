#pragma once

#include <functional>

#include "macros/MacroLibrary.h"
#include "ui/CRowList.h"

namespace varlo {

// The macro library as a tree: folders open and close, a row is selected.
class CEditShowList : public CRowList {
public:
    CEditShowList(Window* owner, int id, Rect rect, int unused1, int unused2, QString text,
                  int visible, int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    bool OnLButtonDblClk(UINT flags, int x, int y) override;
    bool OnRButtonUp(UINT flags, int x, int y) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    void ReleaseImages() override {
        openFolder.reset();
        closedFolder.reset();
    }
    void SetFolderImages(const QString& open, const QString& closed);
    bool showsTree() const override { return true; }
    void EnsureSelectionVisible();
    int RowCount() const override {
        return library != nullptr ? static_cast<int>(library->VisibleRowCount()) : 0;
    }

    MacroLibrary* library = nullptr;
    ImagePtr openFolder;
    ImagePtr closedFolder;
    // A right click on the list, where it was (its row is selected first).
    std::function<void(Point)> onRightClickAt;

private:
    void SelectRowAt(int y);
};

} // namespace varlo
