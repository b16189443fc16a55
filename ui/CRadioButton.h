#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// The group of a radio id in the shared radio mask: the group's bits and the id's own bit.
struct RadioGroupBits {
    uint32_t groupMask = 0;
    uint32_t bit = 0;
};
// None (both zero) for an id that belongs to no group.
RadioGroupBits RadioGroupOf(int id);

// One of a group of choices, images only: pressed look while its bit of the shared mask is set.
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

protected:
    void OnClick(int, int) override;
    void DrawFrame(QPainter& dc, int frame);
};

// A DPI level button: lit while its level is within the shown count, with its DPI as a number.
class CDPIRadioButton : public CRadioButton {
public:
    using CRadioButton::CRadioButton;

    void Draw(QPainter& dc, Rect update) override;
    bool selected() const override;

    int32_t dpiValue = 0; // units of 50 DPI
    COLORREF numberColor = TEXT_GREY;

protected:
    void OnClick(int, int) override;
};

} // namespace varlo
