#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// A box that opens a popup (its onClick); the pointer coming in and leaving is its onHover.
class CComboButton : public CButtonBehaviour {
public:
    CComboButton(Window* owner, int id, Rect rect, QString text, UINT textFormat, int visible,
                 int shown, int disabled, int unused, QString displayText);

    void Draw(QPainter& dc, Rect update) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    void ReleaseImages() override { images.release(); }
    void SetImages(const QString& normal, const QString& hover) {
        images.load(images.normal, normal);
        images.load(images.hover, hover);
    }
    void SetDisplayText(const QString& value);

    ImageSet images;
    UINT textFormat;
    int textLeftInset = 0;
    int textRightInset = 0;
    QString displayText;
    int popupOpen = 0;
    bool locked = false;
    bool showDisabledText = false;
    bool enterSaturated = false;
    bool leftSent = true;
    int enterCount = 0;
};

// A text that links somewhere. Reports entering and leaving once each.
class CLinkButton : public CButtonBehaviour {
public:
    CLinkButton(Window* owner, int id, Rect rect, QString text, UINT textFormat, int visible,
                int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnMouseMove(UINT flags, int x, int y) override;

    UINT textFormat;
    bool inside = false;
};

} // namespace varlo
