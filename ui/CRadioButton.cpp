#include "ui/CRadioButton.h"

#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CCheckButton.h"

namespace varlo {

RadioGroupBits RadioGroupOf(int id) {
    static const struct {
        uint32_t group;
        std::initializer_list<int> ids;
        uint32_t firstBit;
    } kGroups[] = {
        {0x0000007F, {2006, 2080, 2081, 2082, 2083, 2084, 2085}, 0x1},
        {0x00000180, {2009, 2010}, 0x80},
        {0x00000600, {3501, 3502}, 0x200},
        {0x00001800, {3240, 3250}, 0x800},
        {0x0000E000, {2031, 2032, 2033}, 0x2000},
        {0x000F0000, {3030, 3031, 3032, 3033}, 0x10000},
        {0x00300000, {3510, 3511}, 0x100000},
    };
    for (const auto& group : kGroups) {
        uint32_t bit = group.firstBit;
        for (int member : group.ids) {
            if (member == id) {
                return {group.group, bit};
            }
            bit <<= 1;
        }
    }
    return {};
}

CRadioButton::CRadioButton(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                           int isVisible, int isShown, int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled) {}

bool CRadioButton::selected() const {
    const RadioGroupBits bits = RadioGroupOf(id);
    return bits.bit != 0 && (ui().radioMask & bits.bit) != 0;
}

void CRadioButton::OnClick(int, int) {
    const RadioGroupBits bits = RadioGroupOf(id);
    if (bits.bit != 0) {
        ui().radioMask = (ui().radioMask & ~bits.groupMask) + bits.bit;
    }
}

void CRadioButton::DrawFrame(QPainter& dc, int frame) {
    const ImagePtr& image = frame == 2   ? images.pressed.get()
                            : frame == 1 ? images.hover.get()
                                         : images.normal;
    DrawWhole(dc, image, images, rect);
}

void CRadioButton::Draw(QPainter& dc, Rect) {
    DrawFrame(dc, selected() ? 2 : state);
}

bool CDPIRadioButton::selected() const {
    const int level = id - 3290;
    return level >= 0 && level < 32 && (ui().dpiCountMask & (1U << level)) != 0;
}

void CDPIRadioButton::OnClick(int, int) {
    const int level = id - 3290;
    if (level >= 0 && level < 8) {
        ui().dpiCountMask = (ui().dpiCountMask & ~0xFFU) | ((1U << (level + 1)) - 1);
    }
}

void CDPIRadioButton::Draw(QPainter& dc, Rect update) {
    CRadioButton::Draw(dc, update);
    const Rect band{rect.left, rect.top, rect.right, rect.top + scaled(11, scale())};
    // A number is never cut: a wide one reaches a little past the button's edges.
    const int spill = scaled(6, scale());
    DrawText(dc, {band.left - spill, band.top, band.right + spill, band.bottom},
             QString::number(dpiValue * 50), DT_CENTER | DT_SINGLELINE | DT_VCENTER, numberColor,
             font);
}

} // namespace varlo
