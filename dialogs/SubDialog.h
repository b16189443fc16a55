// What the small dialogs share: a design size times the layout scale, a frame bitmap drawn over
// the background colour (the standard background of the sub-dialogs), and the controls every one
// of them has.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "settings/TextTable.h"
#include "ui/CDlgBase.h"
#include "ui/ControlTable.h"

namespace varlo {

class EditBox;

class SubDialog : public CDlgBase {
public:
    SubDialog(QWidget* parent, const TextTable& texts, int designWidth, int designHeight,
              QString frameFile, DialogTraits traits = {});

    void DrawBackground(QPainter& dc, Rect client) override;
    // The close button in the corner is read as "Close".
    void DescribeControl(const CControlBase& control, ControlDescription& d) const override;

    const TextTable& texts() const { return texts_; }
    QString text(int number) const { return QString::fromStdU16String(texts_[number]); }

protected:
    // A native edit box at a design rectangle: centred, black on white, the control face at
    // (uiScale x 100 / dpiScale) tenths of a point, caret at the end, keyboard focus.
    EditBox* AddEditBox(const Rect& design, const QString& initialText, bool focus = true);
    // Buttons with the standard images (button2), and the close button in the top right.
    // `onClick`: what a click on it does (OK's confirmation; cancel ends the dialog by itself,
    // CDlgBase::AddControl).
    void AddPushButton(int id, const Rect& design, int text,
                       std::function<void()> onClick = nullptr);
    // The close button and a cancel button end the dialog with Cancel unless given another click.
    void AddCloseButton(const Rect& design, std::function<void()> onClick = nullptr);
    void AddCaption(int id, const Rect& design, const QString& caption, COLORREF colour,
                    UINT format, int fontHeight = 0);

    int designWidth_;
    int designHeight_;
    QString frameFile_;
    std::vector<Rect> darkPanels_; // placed; drawn over the frame, under the controls

private:
    const TextTable& texts_;
};

} // namespace varlo
