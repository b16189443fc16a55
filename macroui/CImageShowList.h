#pragma once

#include "macros/MacroLibrary.h"
#include "ui/CRowList.h"

namespace varlo {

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
        return macro != nullptr ? static_cast<int>(macro->MacroActionNum) : 0;
    }
    // A step's row as drawn: its text, and what the mouse makes of it when that differs from
    // the text (not played, a key left down, a longer wait than the mouse makes).
    QString RowText(int row) const;
    // The mouse plays the step (a row it does not play is dimmed).
    bool RowPlayed(int row) const;

    const MacroKey* macro = nullptr;
    // A delay the mouse waits less than it holds (DescribeStoredStep): texts::LongDelay.
    std::u16string longDelayText;
    ImagePtr upIcon;
    ImagePtr downIcon;
    ImagePtr timeIcon;
};

} // namespace varlo
