// The host's keyboard: the Tab chain in reading order, the focus mark, Space and Enter as a click
// on the focused control, arrows as the click on the next stop, and the keys of open menus. Every
// key goes through the pointer dispatch, so it sends what the same click sends.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/AccessibleHost.h"
#include "ui/CDisplayControls.h"
#include "ui/CDlgBase.h"
#include "ui/CPowerManageButton.h"
#include "ui/CRadioButton.h"
#include "ui/CRowList.h"
#include "ui/CSliderControl.h"
#include "ui/CWndPopup.h"
#include "ui/PowerDialGeometry.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
// The skin's accent colour.
constexpr COLORREF kFocusColour = 0x000066F5;

Point centreOf(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
} // namespace

ControlDescription CDlgBase::Describe(const CControlBase& control) const {
    ControlDescription description = DescribeByClass(control);
    DescribeControl(control, description);
    if (description.inTree && description.name.isEmpty() &&
        description.role != QAccessible::StaticText) {
        description.name = CaptionBeside(control.rect);
    }
    return description;
}

QString CDlgBase::CaptionBeside(const Rect& r) const {
    // A label is the caption just right of a box on its row, or just above or left of it.
    const int reach = scaled(40, ui().uiScale);
    const int middle = (r.top + r.bottom) / 2;
    QString best;
    int bestScore = 0;
    for (const auto& group : controlGroups) {
        for (const auto& control : group) {
            const auto* text = dynamic_cast<const CStaticText*>(control.get());
            if (text == nullptr || !text->isLive() || text->caption.trimmed().isEmpty()) {
                continue;
            }
            const Rect& c = text->rect;
            const bool sameRow = c.top <= middle && middle <= c.bottom;
            const bool overlapsColumn = c.left < r.right && r.left < c.right;
            int gap = reach + 1;
            int score = 0;
            if (sameRow && c.left >= r.right - 2) {
                gap = c.left - r.right;
                score = gap;
            } else if (sameRow && c.right <= r.left + 2) {
                gap = r.left - c.right;
                score = gap;
            } else if (overlapsColumn && c.bottom <= r.top + 2) {
                // Above: the caption that starts nearest the box's own left edge.
                gap = r.top - c.bottom;
                score = gap + std::abs(c.left - r.left);
            }
            if (gap >= -2 && gap <= reach && (best.isEmpty() || score < bestScore)) {
                bestScore = score;
                best = text->caption;
            }
        }
    }
    return best;
}

void CDlgBase::NameEditBoxes() {
    for (QLineEdit* edit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (edit->accessibleName().isEmpty()) {
            const QRect g = edit->geometry();
            edit->setAccessibleName(
                CaptionBeside(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}));
        }
    }
}

CDlgBase::ReadingKey CDlgBase::ReadingKeyOf(const CControlBase& control) const {
    // A dialog's close button in its corner comes after its fields and buttons.
    return {control.id == kCloseId ? 1 : 0, control.rect.top, control.rect.left};
}

std::vector<CControlBase*> CDlgBase::ReadingOrder() const {
    std::vector<std::pair<ReadingKey, CControlBase*>> keyed;
    for (const auto& group : controlGroups) {
        for (const auto& control : group) {
            if (control && control->isLive() && Describe(*control).inTree) {
                keyed.emplace_back(ReadingKeyOf(*control), control.get());
            }
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CControlBase*> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) {
        order.push_back(entry.second);
    }
    return order;
}

std::vector<CDlgBase::FocusStop> CDlgBase::FocusChain() const {
    std::vector<std::pair<ReadingKey, FocusStop>> keyed;
    for (CControlBase* control : ReadingOrder()) {
        if (Describe(*control).focusable) {
            keyed.push_back({ReadingKeyOf(*control), FocusStop{control, nullptr}});
        }
    }
    // Edit boxes are Qt's own windows: they take their place by where they are.
    for (QLineEdit* edit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (edit->isVisible() && edit->isEnabled()) {
            const QRect g = edit->geometry();
            keyed.push_back({ReadingKey{0, g.top(), g.left()}, FocusStop{nullptr, edit}});
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FocusStop> chain;
    for (const auto& entry : keyed) {
        chain.push_back(entry.second);
    }
    return chain;
}

Rect CDlgBase::FocusMarkRect(const CControlBase& control) const {
    const int margin = scaled(2, ui().uiScale);
    return {control.rect.left - margin, control.rect.top - margin, control.rect.right + margin,
            control.rect.bottom + margin};
}

void CDlgBase::FocusControl(CControlBase* control) {
    if (focus_ != nullptr) {
        InvalidateRect(FocusMarkRect(*focus_));
    }
    focus_ = control;
    if (control != nullptr) {
        InvalidateRect(FocusMarkRect(*control));
        if (focusWidget() != this) {
            setFocus(Qt::TabFocusReason);
        }
    }
    AnnounceFocus();
    OnFocusMoved(control);
}

bool CDlgBase::MoveFocus(bool forward) {
    const std::vector<FocusStop> chain = FocusChain();
    if (chain.empty()) {
        return false;
    }
    // An edit box of the chain that has Qt's focus is where the walk is; otherwise the host's
    // own focused control (a menu that had the keyboard a moment ago changes nothing).
    const QWidget* focused = focusWidget();
    int at = -1;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].widget != nullptr && chain[i].widget == focused) {
            at = static_cast<int>(i);
        }
    }
    for (size_t i = 0; at < 0 && i < chain.size(); ++i) {
        if (chain[i].control != nullptr && chain[i].control == focus_) {
            at = static_cast<int>(i);
        }
    }
    const int count = static_cast<int>(chain.size());
    const int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    const FocusStop& stop = chain[static_cast<size_t>(next)];
    focusMarkShown = true;
    if (stop.control != nullptr) {
        FocusControl(stop.control);
    } else {
        FocusControl(nullptr);
        stop.widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

void CDlgBase::ClickAt(Point p) {
    // Hit testing needs a tracked pointer: a key may come before any move.
    tracking = true;
    OnMouseMoveMessage(0, p.x, p.y);
    OnLButtonDownMessage(MK_LBUTTON, p.x, p.y);
    HandleLButtonUp(0, p.x, p.y);
}

bool CDlgBase::PressControl(CControlBase& control) {
    if (!control.isLive() || control.disabled != 0) {
        return false;
    }
    const bool menuBefore = HasOpenPopup();
    auto* list = dynamic_cast<CRowList*>(&control);
    if (list != nullptr) {
        // A list's press is on its selected row, at the folder icon (a folder opens or closes).
        const int shownRow = list->selectedRow - list->firstRow;
        if (shownRow < 0 || shownRow >= list->visibleRows) {
            return false;
        }
        ClickAt({list->rect.left + 2,
                 list->rect.top + shownRow * list->rowHeight() + list->rowHeight() / 2});
        return true;
    }
    ClickAt(centreOf(control.rect));
    // A box opened by the keyboard lights its first entry, as desktop menus do.
    if (!menuBefore) {
        if (CWndPopup* menu = KeyMenu()) {
            for (int i = 0; i < menu->ItemCount(); ++i) {
                if (menu->ItemEnabled(i)) {
                    menu->HoverItem(i);
                    break;
                }
            }
        }
    }
    return true;
}

bool CDlgBase::StepControl(CControlBase& control, int delta) {
    if (!control.isLive() || control.disabled != 0 || delta == 0) {
        return false;
    }
    if (auto* slider = dynamic_cast<CSliderControl*>(&control)) {
        const int target = std::clamp(slider->position + delta, 0, slider->stopCount - 1);
        if (target == slider->position) {
            return false;
        }
        ClickAt({slider->stops[static_cast<size_t>(target)], centreOf(slider->rect).y});
        return true;
    }
    if (auto* dial = dynamic_cast<CPowerManageButton*>(&control)) {
        const int sector = std::clamp(dial->level + delta, 1, power_dial::kLevels) - 1;
        if (sector + 1 == dial->level) {
            return false;
        }
        for (int y = dial->rect.top; y < dial->rect.bottom; ++y) {
            for (int x = dial->rect.left; x < dial->rect.right; ++x) {
                if (dial->SectorAt(x, y) == sector && dial->rect.contains(x, y)) {
                    ClickAt({x, y});
                    return true;
                }
            }
        }
        return false;
    }
    if (auto* radio = dynamic_cast<CRadioButton*>(&control)) {
        if (radio->group == nullptr) {
            return false;
        }
        std::vector<CRadioButton*> members;
        for (CControlBase* other : ReadingOrder()) {
            auto* member = dynamic_cast<CRadioButton*>(other);
            if (member != nullptr && member->disabled == 0 && member->group == radio->group) {
                members.push_back(member);
            }
        }
        const auto at = std::find(members.begin(), members.end(), radio);
        if (members.size() < 2 || at == members.end()) {
            return false;
        }
        const int count = static_cast<int>(members.size());
        const int next = (static_cast<int>(at - members.begin()) + delta % count + count) % count;
        CRadioButton* target = members[static_cast<size_t>(next)];
        ClickAt(centreOf(target->rect));
        FocusControl(target);
        return true;
    }
    if (auto* list = dynamic_cast<CRowList*>(&control)) {
        const int row = std::clamp(list->selectedRow + delta, 0, list->RowCount() - 1);
        if (row < 0 || row == list->selectedRow) {
            return false;
        }
        // A row out of sight comes into it as the wheel brings it.
        const Point middle = centreOf(list->rect);
        if (row < list->firstRow || row >= list->firstRow + list->visibleRows) {
            OnMouseWheel(row < list->firstRow ? 120 : -120, middle.x, middle.y);
        }
        const int shownRow = row - list->firstRow;
        const int y = list->rect.top + shownRow * list->rowHeight() + list->rowHeight() / 2;
        if (shownRow < 0 || shownRow >= list->visibleRows || y >= list->rect.bottom) {
            return false;
        }
        const int before = list->selectedRow;
        // Right of the folder icons: a click there selects and opens nothing.
        ClickAt({list->rect.right - list->rowHeight(), y});
        return list->selectedRow != before;
    }
    return StepHostControl(control, delta);
}

bool CDlgBase::SetControlValue(CControlBase& control, int value) {
    // Step by step: each step is a click, so the value goes through the pointer's path. A value
    // between two stops ends on the first stop past it.
    for (int guard = 0; guard < 2048; ++guard) {
        const ControlDescription before = Describe(control);
        if (!before.ranged) {
            return false;
        }
        if (before.current == value) {
            return true;
        }
        const int direction = value > before.current ? 1 : -1;
        if (!StepControl(control, direction)) {
            return false;
        }
        const int now = Describe(control).current;
        if ((direction > 0 && now > value) || (direction < 0 && now < value)) {
            return true;
        }
    }
    return false;
}

bool CDlgBase::focusNextPrevChild(bool next) {
    // Qt's own Tab handling (the window's and its edit boxes') walks the host's chain; a key
    // capture that takes every key takes Tab too.
    if (PreTranslateKey(next ? Qt::Key_Tab : Qt::Key_Backtab, {})) {
        return true;
    }
    if (HasOpenPopup()) {
        CloseAllPopups();
    }
    return MoveFocus(next);
}

bool CDlgBase::HandleFocusKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (HasOpenPopup()) {
            CloseAllPopups();
        }
        const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) != 0;
        return MoveFocus(!back);
    }
    // The rest acts on a focused control, unless one of the host's edit boxes has the keys.
    const QWidget* focused = focusWidget();
    if (focus_ == nullptr || (focused != nullptr && focused != this)) {
        return false;
    }
    CControlBase& control = *focus_;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusMarkShown = true;
        PressControl(control);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down: {
        focusMarkShown = true;
        const bool list = dynamic_cast<CRowList*>(&control) != nullptr;
        const bool radio = dynamic_cast<CRadioButton*>(&control) != nullptr;
        int delta = key == Qt::Key_Right || key == Qt::Key_Up ? 1 : -1;
        if (list || radio) {
            // Lists and radio groups follow reading order: down and right are "next".
            delta = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : -1;
        }
        StepControl(control, delta);
        return true;
    }
    case Qt::Key_Menu: {
        // The context menu key: the pointer's right click on the control (or its row).
        Point at = centreOf(control.rect);
        if (auto* rows = dynamic_cast<CRowList*>(&control)) {
            const int shownRow = std::max(0, rows->selectedRow - rows->firstRow);
            at = {rows->rect.right - rows->rowHeight(),
                  rows->rect.top + shownRow * rows->rowHeight() + rows->rowHeight() / 2};
        }
        tracking = true;
        OnMouseMoveMessage(0, at.x, at.y);
        HandleRButtonUp(0, at.x, at.y);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        auto* list = dynamic_cast<CRowList*>(&control);
        if (list == nullptr) {
            return false;
        }
        const int page = std::max(1, list->visibleRows - 1);
        const int steps = key == Qt::Key_Home     ? -1000
                          : key == Qt::Key_End    ? 1000
                          : key == Qt::Key_PageUp ? -page
                                                  : page;
        // One row at a time, so the list scrolls the selection into view as a click would.
        const int direction = steps > 0 ? 1 : -1;
        for (int i = 0; i != steps; i += direction) {
            if (!StepControl(control, direction)) {
                break;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

CWndPopup* CDlgBase::KeyMenu() const {
    for (auto it = keyMenus_.rbegin(); it != keyMenus_.rend(); ++it) {
        if (!it->isNull() && !(*it)->dismissed && (*it)->isVisible()) {
            return it->data();
        }
    }
    return nullptr;
}

bool CDlgBase::CloseKeySubmenu() {
    std::erase_if(keyMenus_,
                  [](const QPointer<CWndPopup>& menu) { return menu.isNull() || menu->dismissed; });
    if (keyMenus_.size() < 2) {
        return false;
    }
    CWndPopup* submenu = keyMenus_.back().data();
    keyMenus_.pop_back();
    for (int slot = 0; slot < POPUP_SLOTS; ++slot) {
        if (Popup(slot) == submenu) {
            ClosePopup(slot);
        }
    }
    return true;
}

bool CDlgBase::HandleMenuKey(int key) {
    CWndPopup* menu = KeyMenu();
    if (menu == nullptr || menu->ItemCount() == 0) {
        return false;
    }
    const int count = menu->ItemCount();
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool down = key == Qt::Key_Down || key == Qt::Key_Home;
        int at = key == Qt::Key_Home ? -1 : key == Qt::Key_End ? count : menu->HotItem();
        for (int i = 0; i < count; ++i) {
            at = down ? (at + 1) % count : (at <= 0 ? count - 1 : at - 1);
            if (menu->ItemEnabled(at)) {
                menu->HoverItem(at);
                break;
            }
        }
        return true;
    }
    case Qt::Key_Right: {
        const int hot = menu->HotItem();
        if (hot < 0 || !menu->ItemHasSubmenu(hot)) {
            return true;
        }
        // The submenu opened when its entry was lit; the keys go on in it. One that Left
        // closed opens again as the pointer's leaving the entry and coming back opens it.
        auto open = [this, menu](CWndPopup* submenu) {
            return submenu != nullptr && submenu != menu && !submenu->dismissed &&
                   OwnsPopup(submenu);
        };
        if (!open(lastOpened_.data()) && count > 1) {
            menu->HoverItem(hot > 0 ? hot - 1 : hot + 1);
            menu->HoverItem(hot);
        }
        CWndPopup* submenu = lastOpened_.data();
        if (open(submenu)) {
            keyMenus_.emplace_back(submenu);
            submenu->HoverItem(0);
        }
        return true;
    }
    case Qt::Key_Left:
        CloseKeySubmenu();
        return true;
    case Qt::Key_Menu: {
        // The context menu key: the pointer's right click on the lit entry (a profile's actions).
        const int hot = menu->HotItem();
        if (hot >= 0) {
            const Rect r = menu->ItemRect(hot);
            menu->HandleRButtonUp((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const int hot = menu->HotItem();
        if (hot >= 0 && menu->ItemHasSubmenu(hot)) {
            return HandleMenuKey(Qt::Key_Right);
        }
        if (hot >= 0) {
            menu->ChooseItem(hot);
        }
        return true;
    }
    default:
        return false;
    }
}

void CDlgBase::DrawFocusMark(QPainter& dc) const {
    if (!focusMarkShown || focus_ == nullptr || !focus_->isLive()) {
        return;
    }
    const Rect r = FocusMarkRect(*focus_);
    const int width = std::max(1, scaled(1, ui().uiScale));
    QPen pen(toQColor(kFocusColour));
    pen.setWidth(width);
    pen.setJoinStyle(Qt::MiterJoin);
    dc.save();
    dc.setPen(pen);
    dc.setBrush(Qt::NoBrush);
    const int half = width / 2;
    dc.drawRect(QRect(r.left + half, r.top + half, r.width() - width, r.height() - width));
    dc.restore();
}

void CDlgBase::AnnounceFocus() const {
    if (!QAccessible::isActive() || focus_ == nullptr) {
        return;
    }
    if (QAccessibleInterface* child = AccessibleChildOf(*this, *focus_)) {
        QAccessibleEvent event(child, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void CDlgBase::AnnounceChange(const CControlBase* control) const {
    if (!QAccessible::isActive() || control == nullptr) {
        return;
    }
    const size_t children = ReadingOrder().size();
    if (children != announcedChildren_) {
        // A section opened or closed: the children changed.
        announcedChildren_ = children;
        QAccessibleEvent reorder(const_cast<CDlgBase*>(this), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    QAccessibleInterface* child = AccessibleChildOf(*this, *control);
    if (child == nullptr) {
        return;
    }
    QAccessible::State changed;
    changed.checked = true;
    changed.expanded = true;
    changed.selected = true;
    QAccessibleStateChangeEvent state(child, changed);
    QAccessible::updateAccessibility(&state);
    const ControlDescription d = Describe(*control);
    if (d.ranged || !d.value.isEmpty()) {
        QAccessibleValueChangeEvent value(child,
                                          d.ranged ? QVariant(d.current) : QVariant(d.value));
        QAccessible::updateAccessibility(&value);
    }
}

} // namespace varlo
