/*
 * Image-only radio buttons whose selection lives in a RadioGroup, not in the button. selected()
 * asks the group, a click asks the group to check this button, and Draw shows the pressed frame
 * while selected and otherwise the hover state. The DPI variant counts itself lit at every
 * position up to the group's checked index, and prints its DPI above the image.
 */
#include "ui/CRadioButton.h"

#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CCheckButton.h"
#include "ui/RadioGroup.h"

namespace varlo {

CRadioButton::CRadioButton(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                           int isVisible, int isShown, int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled) {}

bool CRadioButton::selected() const {
    // Only the exact object the group reports as checked counts as selected.
    return group != nullptr && group->checked() == this;
}

// With no group, a click changes nothing here.
void CRadioButton::OnClick(int, int) {
    if (group != nullptr) {
        group->Check(this);
    }
}

// Frame 2 picks the pressed image, 1 the hover image, and any other value the normal one.
void CRadioButton::DrawFrame(QPainter& dc, int frame) {
    const ImagePtr& image = frame == 2   ? images.pressed.get()
                            : frame == 1 ? images.hover.get()
                                         : images.normal;
    DrawWhole(dc, image, images, rect);
}

void CRadioButton::Draw(QPainter& dc, Rect) {
    // Selection outranks state, so a checked button keeps the pressed look after the pointer
    // leaves.
    DrawFrame(dc, selected() ? 2 : state);
}

bool CDPIRadioButton::selected() const {
    // The levels up to the checked one count.
    const int level = group != nullptr ? group->indexOf(this) : -1;
    // Example: with checked index 2, the buttons at 0, 1 and 2 are lit and the one at 3 is not; a
    // button the group doesn't hold (index -1) is never lit.
    return level >= 0 && level <= group->checkedIndex();
}

void CDPIRadioButton::Draw(QPainter& dc, Rect update) {
    CRadioButton::Draw(dc, update);
    const Rect band{rect.left, rect.top, rect.right, rect.top + scaled(11, scale())};
    // A number is never cut: a wide one reaches a little past the button's edges.
    const int spill = scaled(6, scale());
    // dpiValue counts steps of 50, so 32 is shown as "1600".
    DrawText(dc, {band.left - spill, band.top, band.right + spill, band.bottom},
             QString::number(dpiValue * 50), DT_CENTER | DT_SINGLELINE | DT_VCENTER, numberColor,
             font);
}

} // namespace varlo
