/*
 * Two swatch buttons built on the shared button state machine. One only paints its colour. The
 * other paints a framed slot and adds a double click that edits it, without a toggle on the
 * release that follows.
 */
#include "ui/CColorSelectButton.h"

#include "platform/Painting.h"
#include "ui/CCheckButton.h"

namespace varlo {

CColorSelectButton::CColorSelectButton(Window* ownerWindow, int controlId, Rect controlRect,
                                       Rect swatch, QString caption, int isVisible, int isShown,
                                       int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled),
      swatchRect(swatch) {}

void CColorSelectButton::Draw(QPainter& dc, Rect) {
    // Only the swatch is painted; nothing else of the control is drawn.
    FillRect(dc, swatchRect, swatchColor);
}

CColorSelectCheckButton::CColorSelectCheckButton(Window* ownerWindow, int controlId,
                                                 Rect controlRect, Rect swatch, QString caption,
                                                 int isVisible, int isShown, int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled),
      swatchRect(swatch) {}

void CColorSelectCheckButton::Draw(QPainter& dc, Rect) {
    DrawWhole(dc, selected != 0 ? images.pressed.get() : images.normal, images, rect);
    // The swatch is rebuilt from the control's rectangle on every paint, so the swatch passed to
    // the constructor lasts only until the first paint.
    const int inset = scaled(3, scale());
    swatchRect = {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    FillRect(dc, swatchRect, swatchColor);
}

bool CColorSelectCheckButton::OnLButtonDblClk(UINT, int x, int y) {
    const int before = state;
    if (disabled == 0 && rect.contains(x, y)) {
        state = 1;
        // Set before the callback, because the release that ends the double click reads it in
        // OnLButtonUp.
        inDoubleClick_ = true;
        Tell(onDoubleClick);
    }
    return state != before;
}

bool CColorSelectCheckButton::OnLButtonUp(UINT flags, int x, int y) {
    // The release that ends a double click is not a click of its own: it would toggle the slot
    // whose colour the double click just edited.
    if (inDoubleClick_) {
        inDoubleClick_ = false;
        const int before = state;
        // Only the hover look is set again; neither OnClick nor onClick runs for this release.
        state = rect.contains(x, y) ? 1 : 0;
        return state != before;
    }
    return CButtonBehaviour::OnLButtonUp(flags, x, y);
}

} // namespace varlo
