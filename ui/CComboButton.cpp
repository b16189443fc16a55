/*
 * Two text buttons on the button state machine. The combo box reports its clicks and the pointer
 * coming in and going out, and stays lit while its popup is open. The link takes its colour from
 * the state and reports each crossing of its edge once.
 */
#include "ui/CComboButton.h"

#include "platform/Painting.h"
#include "ui/CCheckButton.h"

namespace varlo {

CComboButton::CComboButton(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                           UINT format, int isVisible, int isShown, int isDisabled, int,
                           QString display)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled),
      textFormat(format), displayText(std::move(display)) {}

void CComboButton::SetDisplayText(const QString& value) {
    displayText = value;
    // Unlike SetText, the value is stored and repainted even when it has not changed.
    Repaint();
}

bool CComboButton::OnMouseMove(UINT, int x, int y) {
    const int before = state;
    // While the button is pressed, moves change nothing, not even the hover reports.
    if (disabled != 0 || state == 2) {
        return false;
    }
    if (rect.contains(x, y)) {
        state = 1;
        // Entering is reported on each of the first five moves inside: counts 0 to 3 increment,
        // and the move at 4 saturates. After that nothing is sent until a leave has been reported.
        if (!enterSaturated) {
            if (enterCount > 3) {
                enterSaturated = true;
            } else {
                ++enterCount;
            }
            leftSent = false;
            Tell(onHover, true);
        }
    } else {
        state = 0;
        // While the popup is open, the leave is not reported and the count is kept, so coming back
        // in sends nothing more.
        if (!leftSent && popupOpen == 0) {
            enterSaturated = false;
            enterCount = 0;
            leftSent = true;
            Tell(onHover, false);
        }
    }
    return state != before;
}

bool CComboButton::OnLButtonDown(UINT, int x, int y) {
    const int before = state;
    // A locked box takes no press here and, in OnLButtonUp, no release either.
    if (disabled == 0 && !locked && rect.contains(x, y)) {
        state = 2;
        Tell(onPressed);
    }
    return state != before;
}

bool CComboButton::OnLButtonUp(UINT, int x, int y) {
    const int before = state;
    if (disabled != 0 || locked) {
        return false;
    }
    if (rect.contains(x, y)) {
        state = 1;
        Tell(onClick);
    } else {
        state = 0;
    }
    return state != before;
}

void CComboButton::Draw(QPainter& dc, Rect) {
    const bool lit = state != 0 || popupOpen != 0;
    const ImagePtr& image = lit ? images.hover.get() : images.normal;
    if (!image || image->isNull()) {
        return;
    }
    DrawWhole(dc, image, images, rect);
    const Rect textRect{rect.left + textLeftInset, rect.top, rect.right - textRightInset,
                        rect.bottom};
    // showDisabledText swaps the value for a fixed label.
    DrawText(dc, textRect, showDisabledText ? QStringLiteral("Disable") : displayText,
             textFormat | kStandardText, lit ? TEXT_WHITE : TEXT_GREY, font);
}

CLinkButton::CLinkButton(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                         UINT format, int isVisible, int isShown, int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled),
      textFormat(format) {}

bool CLinkButton::OnMouseMove(UINT flags, int x, int y) {
    const bool changed = CButtonBehaviour::OnMouseMove(flags, x, y);
    if (disabled == 0) {
        const bool nowInside = rect.contains(x, y);
        // inside is updated only while the button is enabled, so after re-enabling, the first move
        // is compared with the last position seen before.
        if (nowInside && !inside) {
            Tell(onHover, true);
        } else if (!nowInside && inside) {
            Tell(onHover, false);
        }
        inside = nowInside;
    }
    return changed;
}

void CLinkButton::Draw(QPainter& dc, Rect) {
    const COLORREF colour = state == 0 ? TEXT_GREY : state == 1 ? TEXT_WHITE : TEXT_YELLOW;
    DrawText(dc, rect, text, textFormat | kStandardText, colour, font);
}

} // namespace varlo
