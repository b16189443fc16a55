/*
 * Paints a two-state toggle from a normal, hover and pressed picture plus its text. OnClick (in
 * the header) flips `checked`, and Draw picks the picture, text colour and text from `checked` and
 * the pointer state.
 */
#include "ui/CCheckButton.h"

#include "platform/Painting.h"

namespace varlo {

// Stretches the whole picture, taken at the set's stored size, over the rectangle.
void DrawWhole(QPainter& dc, const ImagePtr& image, const ImageSet& set, const Rect& rect) {
    DrawImage(dc, image.get(), 0, 0, set.imageWidth, set.imageHeight, rect.left, rect.top,
              rect.width(), rect.height());
}

CCheckButton::CCheckButton(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                           UINT format, int isVisible, int isShown, int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled),
      textFormat(format) {}

void CCheckButton::Draw(QPainter& dc, Rect) {
    // A checked button always shows the pressed look, even while hovered: checked with state 1
    // still gives frame 2.
    const int frame = state == 2 || checked == 1 ? 2 : state;
    if (!images.normal || images.normal->isNull()) {
        return;
    }
    COLORREF colour = normalTextColor;
    const ImagePtr* image = &images.normal;
    if (frame == 0) {
        if (!uncheckedText.isEmpty()) {
            // The state text replaces the control's own text, so it is still there after the
            // paint.
            text = uncheckedText;
        }
    } else if (frame == 1) {
        colour = hoverTextColor;
        image = &images.hover.get();
        if (!uncheckedText.isEmpty()) {
            text = uncheckedText;
        }
    } else {
        colour = pressedTextColor;
        image = &images.pressed.get();
        if (!checkedText.isEmpty()) {
            text = checkedText;
        }
    }
    DrawWhole(dc, *image, images, rect);
    const Rect textRect{rect.left + textLeftInset, rect.top, rect.right - textRightInset,
                        rect.bottom};
    DrawText(dc, textRect, text, textFormat | kStandardText, colour, font);
}

} // namespace varlo
