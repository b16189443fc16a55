// A colour picked from the palette picture: a click on either palette area takes the colour of
// the pixel on screen (the gap colour 0F0F0F excepted); confirm gives it back (a lighting colour
// slot or a DPI level's colour: the caller stores it). From the keyboard each area is a focus
// stop whose arrows move a picked point, clicked as the pointer clicks it.
#pragma once

#include <QImage>
#include <optional>

#include "dialogs/SubDialog.h"

namespace varlo {

class CColorPaletteDlg : public SubDialog {
public:
    // Starts from the colour the slot has now.
    CColorPaletteDlg(QWidget* parent, const TextTable& texts, COLORREF current);

    // Runs the dialog; the colour confirmed, or none when it was cancelled.
    std::optional<COLORREF> Ask();

    void CreateControls(Rect client) override;
    void InitDialog() override;
    void DrawBackground(QPainter& dc, Rect client) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonDownMessage(UINT flags, int x, int y) override;
    void DescribeControl(const CControlBase& control, ControlDescription& d) const override;

    // The colour under a client point, as the picker reads it; false outside both areas or on
    // the gap colour.
    bool PickAt(int x, int y);

    COLORREF pickedColor = 0; // shown, and what confirm gives back
    static constexpr COLORREF kGapColour = 0x000F0F0F;

private:
    void ShowComponents();
    void Confirm();
    // Moves the keyboard's point of a focused area by design pixels and picks there.
    bool MovePick(CControlBase& area, int dx, int dy);
    Point PickPoint(const CControlBase& area) const;

    QImage palette_;
    // The keyboard's points in the two areas, in design pixels (-1: the area's centre).
    Point pickPoints_[2] = {{-1, -1}, {-1, -1}};
    bool pickRender_ = false; // the picture read by a pick shows no marker
    std::optional<COLORREF> chosen_;
};

} // namespace varlo
