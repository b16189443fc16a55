/*
 * Stacks popup menu entries in one column, draws them in one of three looks and turns a pointer
 * release into a chosen entry. Each AddItem reruns Relayout, which restacks every item and resizes
 * the window from the layout's numbers. OnItemHover keeps hoveredIndex on the item under the
 * pointer, and the draw functions highlight that index. OnItemRelease over the hovered item passes
 * through Report and Choose to onChoice, and a subclass can override Report.
 */
#include "ui/MenuPopup.h"

#include <QFontMetrics>

#include "platform/Images.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CControlBase.h"

namespace varlo {

namespace {
// Holds the item x edges, the item height, the first item's top, the distance from one top to the
// next and the window width, all before scaling.
struct LayoutSize {
    int left, right, height, firstTop, step, width;
};
// Any layout value not listed falls through to the Width160 numbers.
LayoutSize sizeOf(MenuPopup::Layout layout) {
    switch (layout) {
    case MenuPopup::Layout::Width187:
        return {1, 188, 22, 1, 22, 189};
    case MenuPopup::Layout::Width230:
        return {0, 230, 25, 1, 25, 230};
    case MenuPopup::Layout::Width160:
    default:
        return {1, 161, 22, 1, 22, 162};
    }
}
QString q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
} // namespace

MenuPopup::MenuPopup(Layout layout, Look look, int sliceX, TextLookup texts)
    : texts_(texts), layout_(layout), look_(look), sliceX_(sliceX) {}

void MenuPopup::SetImages(const QString& normal, const QString& hover, const QString& submenuNormal,
                          const QString& submenuHover) {
    normal_ = *LoadImageFile(SkinPath(normal));
    hover_ = *LoadImageFile(SkinPath(hover));
    submenuNormal_ = *LoadImageFile(SkinPath(submenuNormal));
    submenuHover_ = *LoadImageFile(SkinPath(submenuHover));
}

void MenuPopup::AddItem(int entryKind, std::u16string label, FunctionCode code, bool hasSubmenu) {
    items_.push_back({entryKind, std::move(label), {}, hasSubmenu, code});
    Relayout();
}

// Where scaled leaves values unchanged, Width160 gives item 0 the rectangle (1, 1, 161, 23) and
// item 1 the rectangle (1, 23, 161, 45). With two items the window becomes 162 by 46.
void MenuPopup::Relayout() {
    const float s = ui().uiScale;
    const LayoutSize size = sizeOf(layout_);
    int y = scaled(size.firstTop, s);
    for (Item& item : items_) {
        item.rect = {scaled(size.left, s), y, scaled(size.right, s), y + scaled(size.height, s)};
        y += scaled(size.step, s);
    }
    const int bottom = items_.empty() ? 0 : items_.back().rect.bottom;
    // The extra row makes the window tall enough for the last item's bottom edge; with no items
    // the window is one row high.
    resize(scaled(size.width, s), bottom + 1);
}

// The halves use integer division, so odd sizes round the centre down.
Point MenuPopup::ItemCentre(int index) const {
    const Rect& r = items_.at(static_cast<size_t>(index)).rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void MenuPopup::DrawItems(QPainter& dc, Rect) {
    switch (look_) {
    case Look::Images:
        DrawImageLook(dc);
        break;
    case Look::PollingBars:
        DrawPollingLook(dc);
        break;
    case Look::ProfileBars:
        DrawProfileLook(dc);
        break;
    }
}

void MenuPopup::DrawImageLook(QPainter& dc) {
    // The source slice is 187 wide for Width187 and 160 for the other layouts, and 22 high. It
    // starts at column sliceX_ and is stretched over the item's rectangle.
    const int width = layout_ == Layout::Width187 ? 187 : 160;
    const int inset = 2;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const bool hovered = static_cast<int>(i) == hoveredIndex;
        const QImage& image = hovered ? (item.hasSubmenu ? submenuHover_ : hover_)
                                      : (item.hasSubmenu ? submenuNormal_ : normal_);
        DrawImage(dc, &image, sliceX_, 0, width, 22, item.rect.left, item.rect.top,
                  item.rect.width(), item.rect.height());
        // A submenu's arrow sits in the last 20 units: a text centred into it moves left.
        const int arrowZone = item.rect.width() * 20 / width;
        // free is the space on each side of the centred label. For an item 187 wide and a label
        // 160 wide it is 13, which is less than the arrow zone of 20, so the right margin grows to
        // 20.
        const int free =
            (item.rect.width() - QFontMetrics(font).horizontalAdvance(q(item.label))) / 2;
        const int arrow = item.hasSubmenu && free < arrowZone ? arrowZone : inset;
        DrawText(dc,
                 {item.rect.left + inset, item.rect.top, item.rect.right - arrow, item.rect.bottom},
                 q(item.label), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS,
                 hovered ? TEXT_WHITE : TEXT_GREY, font);
    }
}

void MenuPopup::DrawPollingLook(QPainter& dc) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const bool hovered = static_cast<int>(i) == hoveredIndex;
        if (hovered) {
            FillRect(dc, item.rect, 0x00004B53);
        }
        DrawText(dc, {item.rect.left + 2, item.rect.top, item.rect.right - 2, item.rect.bottom},
                 q(item.label), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS,
                 hovered ? TEXT_WHITE : TEXT_GREY, font);
    }
}

void MenuPopup::DrawProfileLook(QPainter& dc) {
    const float s = ui().uiScale;
    constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
    constexpr UINT kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const int index = static_cast<int>(i);
        const bool hovered = index == hoveredIndex;
        const Rect leftText{item.rect.left + scaled(10, s), item.rect.top, item.rect.right,
                            item.rect.bottom};
        const Rect centred{item.rect.left + 2, item.rect.top, item.rect.right - 2,
                           item.rect.bottom};
        // Entries 0 and 6 are drawn left-aligned with a scaled indent, and only entry 6 changes
        // colour on hover. An entry with no label gets a plain bar, and ItemEnabled reports it as
        // disabled. The current entry keeps its own fill even under the pointer.
        if (index == 0) {
            FillRect(dc, item.rect, 0x000066F5);
            DrawText(dc, leftText, q(item.label), kLeft, TEXT_GREY, font);
        } else if (index == 6) {
            FillRect(dc, item.rect, 0x000066F5);
            DrawText(dc, leftText, q(item.label), kLeft, hovered ? TEXT_WHITE : TEXT_GREY, font);
        } else if (item.label.empty()) {
            FillRect(dc, item.rect, 0x000D0D0D);
        } else if (index == currentIndex) {
            FillRect(dc, item.rect, 0x001F1F1F);
            DrawText(dc, centred, q(item.label), kCentred, TEXT_GREY, font);
        } else if (hovered) {
            FillRect(dc, item.rect, 0x000066F5);
            DrawText(dc, centred, q(item.label), kCentred, TEXT_WHITE, font);
        } else {
            FillRect(dc, item.rect, 0x000D0D0D);
            DrawText(dc, centred, q(item.label), kCentred, TEXT_GREY, font);
        }
    }
}

// Returns whether a repaint is needed. It is false while the pointer stays on the hovered item,
// and true when a new item is hovered or the hover is cleared with no other item found.
bool MenuPopup::OnItemHover(int x, int y) {
    bool cleared = false;
    if (hoveredIndex >= 0) {
        if (items_[static_cast<size_t>(hoveredIndex)].rect.contains(x, y)) {
            return false;
        }
        hoveredIndex = -1;
        cleared = true;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].rect.contains(x, y)) {
            hoveredIndex = static_cast<int>(i);
            return true;
        }
    }
    return cleared;
}

// Always returns false, so the caller is never asked to repaint here, even when the hover is
// cleared.
bool MenuPopup::HoverCheck(int x, int y) {
    if (hoveredIndex >= 0 && !items_[static_cast<size_t>(hoveredIndex)].rect.contains(x, y)) {
        hoveredIndex = -1;
    }
    return false;
}

// A release off the hovered item only clears the hover and asks for a repaint. A release on it
// reports the item and asks for no repaint.
bool MenuPopup::OnItemRelease(int x, int y) {
    if (hoveredIndex < 0) {
        return false;
    }
    if (!items_[static_cast<size_t>(hoveredIndex)].rect.contains(x, y)) {
        hoveredIndex = -1;
        return true;
    }
    Report(hoveredIndex);
    return false;
}

void MenuPopup::Report(int index) {
    const Item& item = items_[static_cast<size_t>(index)];
    Choose({item.label, item.code});
}

void MenuPopup::Choose(const MenuResult& chosen) {
    // The callback usually closes this menu: it runs from a copy.
    if (const Choice callback = onChoice) {
        callback(chosen);
    }
}

} // namespace varlo
