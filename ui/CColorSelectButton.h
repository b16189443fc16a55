#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// A colour swatch that opens the palette.
class CColorSelectButton : public CButtonBehaviour {
public:
    CColorSelectButton(Window* owner, int id, Rect rect, Rect swatch, QString text, int visible,
                       int shown, int disabled);
    void Draw(QPainter& dc, Rect update) override;

    Rect swatchRect;
    COLORREF swatchColor = 0x0000FF00;
};

// A lighting colour slot: framed when in use, the swatch inside; a double click edits it.
class CColorSelectCheckButton : public CButtonBehaviour {
public:
    CColorSelectCheckButton(Window* owner, int id, Rect rect, Rect swatch, QString text,
                            int visible, int shown, int disabled);
    void Draw(QPainter& dc, Rect update) override;
    bool OnLButtonDblClk(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    void ReleaseImages() override { images.release(); }
    void SetImages(const QString& normal, const QString& selectedImage) {
        images.load(images.normal, normal);
        images.load(images.pressed, selectedImage);
    }

    ImageSet images; // normal, and `pressed` as the selected image
    Rect swatchRect;
    COLORREF swatchColor = 0x0000FF00;
    int selected = 0;

private:
    bool inDoubleClick_ = false;
};

} // namespace varlo
