/*
 * Hooks the application's dialogs and popup menus into Qt accessibility and supplies the child
 * interfaces for their windowless controls and menu entries. A factory installed once maps
 * CDlgBase and CWndPopup objects to AccessibleHost and AccessibleMenu. A host lists its
 * reading-order controls first and Qt's native child widgets after them; a menu lists its entries
 * by index. Child interfaces are built on first request, registered with QAccessible and cached by
 * id on the host or menu, so repeated queries return the same object, and ForgetAccessibleChildren
 * deletes a host's whole cache.
 */
#include "ui/AccessibleHost.h"

#include <QAccessible>

#include "ui/AccessibleControl.h"
#include "ui/CDlgBase.h"
#include "ui/CWndPopup.h"

namespace varlo {

namespace {
QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    // Exact classes only: a host's edit boxes and Qt's own dialogs keep Qt's interfaces.
    if (auto* host = dynamic_cast<CDlgBase*>(object)) {
        return new AccessibleHost(host);
    }
    if (auto* popup = dynamic_cast<CWndPopup*>(object)) {
        return new AccessibleMenu(popup);
    }
    // Returning nullptr leaves every other object to Qt's other factories and built-in interfaces.
    return nullptr;
}

QAccessibleInterface* menuItemOf(CWndPopup& menu, int index) {
    // Any index outside 0 to ItemCount - 1, negative ones included, yields nullptr.
    if (index < 0 || index >= menu.ItemCount()) {
        return nullptr;
    }
    auto& ids = menu.accessibleItemIds;
    // The id vector grows with zeros, meaning "not registered yet", up to the current item count;
    // it never shrinks here.
    if (ids.size() < static_cast<size_t>(menu.ItemCount())) {
        ids.resize(static_cast<size_t>(menu.ItemCount()), 0);
    }
    unsigned& id = ids[static_cast<size_t>(index)];
    if (id == 0) {
        // Each slot is registered once, and its id is reused by every later query.
        id = QAccessible::registerAccessibleInterface(new AccessibleMenuItem(&menu, index));
    }
    // The lookup goes by id, so the same interface object comes back each time.
    return QAccessible::accessibleInterface(id);
}
} // namespace

void InstallAccessibleFactory() {
    // The static flag makes only the first call install the factory.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&makeInterface);
    }
}

QAccessibleInterface* AccessibleChildOf(const CDlgBase& host, const CControlBase& control) {
    // The cache lives on the host but is filled from a const reference, hence the const_cast; the
    // key is the control's address.
    auto& ids = const_cast<CDlgBase&>(host).accessibleChildIds;
    auto found = ids.find(&control);
    if (found == ids.end()) {
        auto* child = new AccessibleControl(const_cast<CDlgBase*>(&host), &control);
        // emplace returns the new entry's iterator, whose id is looked up below.
        found = ids.emplace(&control, QAccessible::registerAccessibleInterface(child)).first;
    }
    return QAccessible::accessibleInterface(found->second);
}

void ForgetAccessibleChildren(CDlgBase& host) {
    for (const auto& entry : host.accessibleChildIds) {
        // Each id is deleted through QAccessible, then the map is cleared so that
        // AccessibleChildOf registers fresh interfaces next time.
        QAccessible::deleteAccessibleInterface(entry.second);
    }
    host.accessibleChildIds.clear();
}

void AnnounceMenuItem(CWndPopup& menu, int index) {
    // With no assistive client active, nothing is done, and no item interface is created either.
    if (!QAccessible::isActive()) {
        return;
    }
    if (QAccessibleInterface* item = menuItemOf(menu, index)) {
        QAccessibleEvent event(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

// ---- the host -----------------------------------------------------------------------------

AccessibleHost::AccessibleHost(CDlgBase* host)
    : QAccessibleWidget(host, host->parentWidget() != nullptr ? QAccessible::Dialog
                                                              : QAccessible::Window) {}

CDlgBase* AccessibleHost::host() const {
    return static_cast<CDlgBase*>(widget());
}

int AccessibleHost::childCount() const {
    // The count is the reading-order controls plus Qt's own child widgets, in the same order
    // child() uses.
    return static_cast<int>(host()->ReadingOrder().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* AccessibleHost::child(int index) const {
    // The reading order is fetched on every call, so indexes shift whenever it changes.
    const std::vector<CControlBase*> order = host()->ReadingOrder();
    if (index < 0) {
        return nullptr;
    }
    if (index < static_cast<int>(order.size())) {
        return AccessibleChildOf(*host(), *order[static_cast<size_t>(index)]);
    }
    // Indexes past the controls are rebased into Qt's numbering: with 5 controls, index 7 asks for
    // native child 2.
    return QAccessibleWidget::child(index - static_cast<int>(order.size()));
}

int AccessibleHost::indexOfChild(const QAccessibleInterface* child) const {
    const std::vector<CControlBase*> order = host()->ReadingOrder();
    if (const auto* control = dynamic_cast<const AccessibleControl*>(child)) {
        // A control that has left the reading order, or whose host has dropped it, gets -1.
        const auto at = std::find(order.begin(), order.end(), control->control());
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    }
    const int native = QAccessibleWidget::indexOfChild(child);
    // Native indexes are shifted past the controls so they match child().
    return native < 0 ? -1 : native + static_cast<int>(order.size());
}

QAccessibleInterface* AccessibleHost::childAt(int x, int y) const {
    const QPoint local = host()->mapFromGlobal(QPoint(x, y));
    // A native widget under the point wins over any windowless control there.
    QAccessibleInterface* native = QAccessibleWidget::childAt(x, y);
    if (native != nullptr) {
        return native;
    }
    CControlBase* found = nullptr;
    // All controls are scanned rather than stopping at the first hit, so that the last match in
    // reading order is kept.
    for (CControlBase* control : host()->ReadingOrder()) {
        if (control->rect.contains(local.x(), local.y())) {
            found = control; // the last one drawn is on top
        }
    }
    return found != nullptr ? AccessibleChildOf(*host(), *found) : nullptr;
}

QAccessibleInterface* AccessibleHost::focusChild() const {
    CControlBase* focused = host()->FocusedControl();
    // The windowless control is reported only while the host widget has focus; otherwise Qt's
    // default answer applies.
    if (focused != nullptr && host()->hasFocus()) {
        return AccessibleChildOf(*host(), *focused);
    }
    return QAccessibleWidget::focusChild();
}

QString AccessibleHost::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        // The window title serves as the accessible name.
        return host()->windowTitle();
    }
    return QAccessibleWidget::text(t);
}

// ---- popup menus ------------------------------------------------------------------------

AccessibleMenu::AccessibleMenu(CWndPopup* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

CWndPopup* AccessibleMenu::menu() const {
    return static_cast<CWndPopup*>(widget());
}

int AccessibleMenu::childCount() const {
    // One child per menu item.
    return menu()->ItemCount();
}

QAccessibleInterface* AccessibleMenu::child(int index) const {
    return menuItemOf(*menu(), index);
}

int AccessibleMenu::indexOfChild(const QAccessibleInterface* child) const {
    const auto* item = dynamic_cast<const AccessibleMenuItem*>(child);
    // An item belonging to another menu gets -1.
    return item != nullptr && item->menu() == menu() ? item->index() : -1;
}

QAccessibleInterface* AccessibleMenu::childAt(int x, int y) const {
    const QPoint local = menu()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < menu()->ItemCount(); ++i) {
        // The first item whose rect contains the point wins.
        if (menu()->ItemRect(i).contains(local.x(), local.y())) {
            return menuItemOf(*menu(), i);
        }
    }
    return nullptr;
}

QAccessibleInterface* AccessibleMenu::focusChild() const {
    // The hot index is passed through as is; menuItemOf returns nullptr when it is out of range.
    return menuItemOf(*menu(), menu()->HotItem());
}

QString AccessibleMenu::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        // As for hosts, the window title serves as the accessible name.
        return menu()->windowTitle();
    }
    return QAccessibleWidget::text(t);
}

} // namespace varlo
