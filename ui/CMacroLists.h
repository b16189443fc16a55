/*
 * Declares the two macro list controls and the row base they share. CRowList keeps the row state
 * (selection, first row, visible rows) and a row height of 20 design units scaled by the control's
 * scale. Each list answers RowCount from its own data: the library's visible rows for the tree,
 * the macro's action count for the steps.
 */
#pragma once

#include "macros/MacroLibrary.h"
#include "ui/CControlBase.h"

namespace varlo {

// Shared by the two macro lists: rows of 20 design units.
class CRowList : public CControlBase {
public:
    CRowList(Window* owner, int fixedId, Rect rect, QString text, int visible, int shown,
             int disabled);
    int RowAt(int y) const;
    // How many rows there are to walk (the keyboard stops at the last).
    virtual int RowCount() const { return 0; }
    // The row height follows the control's current scale, so it changes when the scale does.
    int rowHeight() const { return scaled(20, scale()); }

    int state = 0;
    // Starts at -1, before any row is selected.
    int selectedRow = -1;
    int visibleRows = 0;
    int firstRow = 0;
    int imageWidth = 0;
    int imageHeight = 0;

protected:
    void loadIcon(ImagePtr& slot, const QString& path);
};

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
    // Reached through the dialog's ReleaseControlImages, which runs when the dialog ends with
    // Enter, Escape, Cancel or a close.
    void ReleaseImages() override {
        openFolder.reset();
        closedFolder.reset();
    }
    void SetFolderImages(const QString& open, const QString& closed);
    void EnsureSelectionVisible();
    int RowCount() const override {
        // With no library attached, the tree has no rows to draw or walk.
        return library != nullptr ? static_cast<int>(library->VisibleRowCount()) : 0;
    }

    MacroLibrary* library = nullptr;
    ImagePtr openFolder;
    ImagePtr closedFolder;

private:
    void SelectRowAt(int y);
};

// The steps of one macro.
class CImageShowList : public CRowList {
public:
    CImageShowList(Window* owner, int id, Rect rect, int unused1, int unused2, QString text,
                   int visible, int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    bool OnLButtonDblClk(UINT flags, int x, int y) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    void ReleaseImages() override {
        upIcon.reset();
        downIcon.reset();
        timeIcon.reset();
    }
    void SetStepImages(const QString& up, const QString& down, const QString& time);
    int RowCount() const override {
        // With no macro attached, the count is 0; MacroActionNum is narrowed to int.
        return macro != nullptr ? static_cast<int>(macro->MacroActionNum) : 0;
    }

    // The list reads the macro through a const pointer and does not own it.
    const MacroKey* macro = nullptr;
    ImagePtr upIcon;
    ImagePtr downIcon;
    ImagePtr timeIcon;
};

} // namespace varlo
