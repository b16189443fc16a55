/*
 * Draws an image push button and reports the pointer's moves over it. Its picture is a frame of a
 * three-frame strip, chosen by state, when a strip is loaded; otherwise it is a separate normal or
 * hover image. The caption is drawn on top in a colour that follows the state. Pointer handling is
 * the shared button behaviour, plus an optional report of each move.
 */
#include "ui/CImageButton.h"

#include "platform/Painting.h"
#include "ui/CCheckButton.h"

namespace varlo {

CImageButton::CImageButton(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                           UINT format, int isVisible, int isShown, int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled),
      textFormat(format) {}

void CImageButton::LoadStripFromResource(int number) {
    strip = LoadPngResource(number);
    if (strip && !strip->isNull()) {
        // The strip holds three frames side by side. Example: a 240x40 design strip gives 80x40
        // frames. A failed load leaves the frame sizes unchanged.
        images.imageWidth = DesignSize(*strip).width() / 3;
        images.imageHeight = DesignSize(*strip).height();
    }
}

bool CImageButton::OnMouseMove(UINT flags, int x, int y) {
    const bool changed = CButtonBehaviour::OnMouseMove(flags, x, y);
    // Reported only over an enabled button that is not pressed (state 2); the base's change result
    // is returned either way.
    if (reportsHoverMoves && disabled == 0 && state != 2 && rect.contains(x, y)) {
        Tell(onHoverMove);
    }
    return changed;
}

void CImageButton::Draw(QPainter& dc, Rect) {
    if (strip) {
        // The source x is state * imageWidth (state 2 with 80-wide frames reads from x 160),
        // stretched over the control's rectangle.
        DrawImage(dc, strip.get(), state * images.imageWidth, 0, images.imageWidth,
                  images.imageHeight, rect.left, rect.top, rect.width(), rect.height());
    } else {
        // The pressed state also uses the hover image. With that image missing, nothing is drawn,
        // not even the text.
        const ImagePtr& image = state == 0 ? images.normal : images.hover.get();
        if (!image || image->isNull()) {
            return;
        }
        DrawWhole(dc, image, images, rect);
    }
    const COLORREF colour = state == 0 ? TEXT_GREY : state == 1 ? hoverTextColor : TEXT_YELLOW;
    // The insets narrow the text area from the left and right edges only.
    const Rect textRect{rect.left + textLeftInset, rect.top, rect.right - textRightInset,
                        rect.bottom};
    DrawText(dc, textRect, text, textFormat | kStandardText, colour, font);
}

} // namespace varlo
