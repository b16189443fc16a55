#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// A push button: a three-frame strip when it has one, else a normal and a hover image; a text.
class CImageButton : public CButtonBehaviour {
public:
    CImageButton(Window* owner, int id, Rect rect, QString text, UINT textFormat, int visible,
                 int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    void ReleaseImages() override {
        images.release();
        strip.reset();
    }

    void SetNormalImage(const QString& path) { images.load(images.normal, path); }
    void SetHoverImage(const QString& path) { images.load(images.hover, path); }
    void SetImages(const QString& normal, const QString& hover) {
        SetNormalImage(normal);
        SetHoverImage(hover);
    }
    // A strip of normal, hover and pressed frames side by side, from the embedded PNGs.
    void LoadStripFromResource(int number);

    ImageSet images;
    ImagePtr strip;
    UINT textFormat;
    int textLeftInset = 0;
    int textRightInset = 0;
    COLORREF hoverTextColor = TEXT_WHITE;
    bool reportsHoverMoves = false; // each move over it is reported (onHoverMove)
};

} // namespace varlo
