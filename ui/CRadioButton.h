#pragma once

#include "ui/CControlBase.h"

namespace varlo {

class RadioGroup;

// One of a group of choices, images only: the pressed look while its group has it checked.
class CRadioButton : public CButtonBehaviour {
public:
    CRadioButton(Window* owner, int id, Rect rect, QString text, int visible, int shown,
                 int disabled);

    void Draw(QPainter& dc, Rect update) override;
    void ReleaseImages() override { images.release(); }
    void SetImages(const QString& normal, const QString& hover, const QString& pressed) {
        images.load(images.normal, normal);
        images.load(images.hover, hover);
        images.load(images.pressed, pressed);
    }
    virtual bool selected() const;

    ImageSet images;
    RadioGroup* group = nullptr; // set by RadioGroup::Add; none: a click only notifies

protected:
    void OnClick(int, int) override;
    void DrawFrame(QPainter& dc, int frame);
};

// A DPI level button: lit while its place in the group is at or before the checked one, with its
// DPI as a number.
class CDPIRadioButton : public CRadioButton {
public:
    using CRadioButton::CRadioButton;

    void Draw(QPainter& dc, Rect update) override;
    bool selected() const override;

    int32_t dpiValue = 0; // units of 50 DPI
    COLORREF numberColor = TEXT_GREY;
};

} // namespace varlo
