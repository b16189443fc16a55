#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// A toggle drawn from three images (normal, hover, pressed-or-checked) with a text.
class CCheckButton : public CButtonBehaviour {
public:
    CCheckButton(Window* owner, int id, Rect rect, QString text, UINT textFormat, int visible,
                 int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    void ReleaseImages() override { images.release(); }

    void SetNormalImage(const QString& path) { images.load(images.normal, path); }
    void SetHoverImage(const QString& path) { images.load(images.hover, path); }
    void SetPressedImage(const QString& path) { images.load(images.pressed, path); }
    void SetImages(const QString& normal, const QString& hover, const QString& pressed) {
        SetNormalImage(normal);
        SetHoverImage(hover);
        SetPressedImage(pressed);
    }
    void SetStateTexts(const QString& offText, const QString& onText) {
        uncheckedText = offText;
        checkedText = onText;
    }

    ImageSet images;
    int checked = 0;
    UINT textFormat;
    int textLeftInset = 0;
    int textRightInset = 0;
    QString uncheckedText;
    QString checkedText;
    COLORREF normalTextColor = TEXT_GREY;
    COLORREF hoverTextColor = TEXT_WHITE;
    COLORREF pressedTextColor = TEXT_YELLOW;

protected:
    void OnClick(int, int) override { checked = checked != 0 ? 0 : 1; }
};

// Draws an image of the set into the rectangle (frame 0 of a one-frame image).
void DrawWhole(QPainter& dc, const ImagePtr& image, const ImageSet& set, const Rect& rect);
// The standard text flags added to a class's alignment.
constexpr UINT kStandardText = DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS;

} // namespace varlo
