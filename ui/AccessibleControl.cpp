/*
 * Exposes windowless controls and popup-menu entries to Qt accessibility. AccessibleControl keeps
 * a guarded pointer to its host dialog and a raw control pointer that it only compares. Each query
 * first finds that pointer among the host's controlGroups, so a control the host has dropped reads
 * as invalid. Text, role, state and values are rebuilt from a fresh Describe call each time, and
 * actions go back through the host's StepControl, PressControl and SetControlValue.
 * AccessibleMenuItem does the same for one index of a CWndPopup, checking it against the current
 * item count on each call.
 */
#include "ui/AccessibleControl.h"

#include <QApplication>
#include <QWindow>

#include "ui/CWndPopup.h"

namespace varlo {

namespace {
// The action names are fetched once, so actionNames, doAction and keyBindingsForAction all compare
// against the same strings.
const QString kPress = QAccessibleActionInterface::pressAction();
const QString kToggle = QAccessibleActionInterface::toggleAction();
const QString kIncrease = QAccessibleActionInterface::increaseAction();
const QString kDecrease = QAccessibleActionInterface::decreaseAction();
const QString kShowMenu = QAccessibleActionInterface::showMenuAction();
} // namespace

AccessibleControl::AccessibleControl(CDlgBase* host, const CControlBase* control)
    : host_(host), control_(control) {}

// This is a linear scan over every group on every query. It hands back the pointer held in the
// host's own storage, so the stored control_ is never dereferenced.
CControlBase* AccessibleControl::control() const {
    if (host_.isNull()) {
        return nullptr;
    }
    for (const auto& group : host_->controlGroups) {
        for (const auto& control : group) {
            if (control.get() == control_) {
                return control.get();
            }
        }
    }
    return nullptr;
}

bool AccessibleControl::isValid() const {
    return control() != nullptr;
}

ControlDescription AccessibleControl::description() const {
    const CControlBase* c = control();
    // When the control is gone, a default ControlDescription is returned, and role, text and
    // values fall back to its fields.
    return c != nullptr ? host_->Describe(*c) : ControlDescription{};
}

QWindow* AccessibleControl::window() const {
    // host_ is a QPointer, which becomes null once the dialog is destroyed, so late queries get
    // nullptr.
    return host_.isNull() ? nullptr : host_->windowHandle();
}

QAccessibleInterface* AccessibleControl::parent() const {
    return host_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(host_.data());
}

QString AccessibleControl::text(QAccessible::Text t) const {
    const ControlDescription d = description();
    switch (t) {
    case QAccessible::Name:
        return d.name;
    case QAccessible::Value:
        return d.value;
    case QAccessible::Description:
        // The AT-SPI bridge carries values as numbers only: a box's function, a swatch's
        // colour or a value with its unit ("8 min", "75%") is said as the description.
        if (d.description.isEmpty() && d.value != QString::number(d.current)) {
            return d.value;
        }
        return d.description;
    default:
        return {};
    }
}

QRect AccessibleControl::rect() const {
    const CControlBase* c = control();
    if (c == nullptr) {
        return {};
    }
    // The control's rect is in host-local coordinates; only its top-left is mapped to the screen,
    // and the size carries over unchanged.
    const QPoint topLeft = host_->mapToGlobal(QPoint(c->rect.left, c->rect.top));
    return {topLeft, QSize(c->rect.width(), c->rect.height())};
}

QAccessible::Role AccessibleControl::role() const {
    return description().role;
}

QAccessible::State AccessibleControl::state() const {
    QAccessible::State s;
    const CControlBase* c = control();
    if (c == nullptr) {
        // For a vanished control only invalid is set; no other flag is computed.
        s.invalid = true;
        return s;
    }
    const ControlDescription d = description();
    s.disabled = c->disabled != 0;
    // The control counts as invisible if it is not live or if the whole host window is hidden.
    s.invisible = !c->isLive() || !host_->isVisible();
    s.focusable = d.focusable;
    // All three must hold: the control takes focus, it is the host's focused control, and the host
    // widget itself has keyboard focus.
    s.focused = d.focusable && host_->FocusedControl() == c && host_->hasFocus();
    s.checkable = d.checkable;
    s.checked = d.checked;
    // Only page tabs are selectable, and only static text is read-only.
    s.selectable = d.role == QAccessible::PageTab;
    s.selected = d.selected;
    s.expandable = d.expandable;
    s.expanded = d.expanded;
    s.collapsed = d.expandable && !d.expanded;
    s.hasPopup = d.hasPopup;
    s.readOnly = d.role == QAccessible::StaticText;
    return s;
}

void* AccessibleControl::interface_cast(QAccessible::InterfaceType type) {
    const ControlDescription d = description();
    // The action interface is offered only to focusable controls and the value interface only to
    // ranged ones; anything else gets nullptr.
    if (type == QAccessible::ActionInterface && d.focusable) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::ValueInterface && d.ranged) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return nullptr;
}

QStringList AccessibleControl::actionNames() const {
    const ControlDescription d = description();
    if (!d.focusable) {
        return {};
    }
    // The order of the checks decides the list: ranged, then combo box, then checkable. A ranged
    // control gets increase and decrease but no press.
    if (d.ranged) {
        return {kIncrease, kDecrease};
    }
    if (d.role == QAccessible::ComboBox) {
        return {kShowMenu, kPress};
    }
    if (d.checkable) {
        return {kToggle, kPress};
    }
    return {kPress};
}

void AccessibleControl::doAction(const QString& actionName) {
    CControlBase* c = control();
    // The name must appear in the current actionNames, so a press on a ranged control, or any
    // action on an unfocusable one, is ignored.
    if (c == nullptr || !actionNames().contains(actionName)) {
        return;
    }
    if (actionName == kIncrease || actionName == kDecrease) {
        // Increase steps by +1 and decrease by -1, through the host's keyboard path.
        host_->StepControl(*c, actionName == kIncrease ? 1 : -1);
    } else {
        host_->PressControl(*c);
    }
}

QStringList AccessibleControl::keyBindingsForAction(const QString& actionName) const {
    // Right increases and Left decreases; every other name (press, toggle, show menu) maps to
    // Space.
    if (actionName == kIncrease) {
        return {QStringLiteral("Right")};
    }
    if (actionName == kDecrease) {
        return {QStringLiteral("Left")};
    }
    return {QStringLiteral("Space")};
}

QVariant AccessibleControl::currentValue() const {
    return description().current;
}

void AccessibleControl::setCurrentValue(const QVariant& value) {
    if (CControlBase* c = control()) {
        // QVariant::toInt yields 0 for a value it cannot convert, so such a value sets the control
        // to 0.
        host_->SetControlValue(*c, value.toInt());
    }
}

QVariant AccessibleControl::maximumValue() const {
    return description().maximum;
}

QVariant AccessibleControl::minimumValue() const {
    return description().minimum;
}

// ---- menu entries ---------------------------------------------------------------------

AccessibleMenuItem::AccessibleMenuItem(CWndPopup* menu, int index) : menu_(menu), index_(index) {}

CWndPopup* AccessibleMenuItem::menu() const {
    // menu_ is held as a QWidget guard and cast back; it is nullptr once the popup is destroyed.
    return static_cast<CWndPopup*>(menu_.data());
}

bool AccessibleMenuItem::isValid() const {
    // The entry stays valid while the popup exists and index_ is below its current item count, so
    // a menu that shrinks invalidates its trailing entries.
    return menu() != nullptr && index_ < menu()->ItemCount();
}

QWindow* AccessibleMenuItem::window() const {
    return menu() != nullptr ? menu()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuItem::parent() const {
    return menu() != nullptr ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
}

QString AccessibleMenuItem::text(QAccessible::Text t) const {
    // Only the name is answered; every other text kind is empty.
    return t == QAccessible::Name && isValid() ? menu()->ItemText(index_) : QString();
}

QRect AccessibleMenuItem::rect() const {
    if (!isValid()) {
        return {};
    }
    const Rect r = menu()->ItemRect(index_);
    // ItemRect is in the menu's local coordinates, so only its top-left is mapped to the screen.
    return {menu()->mapToGlobal(QPoint(r.left, r.top)), QSize(r.width(), r.height())};
}

QAccessible::State AccessibleMenuItem::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    s.disabled = !menu()->ItemEnabled(index_);
    // The menu's hot item reports as both focused and hot-tracked.
    s.focused = menu()->HotItem() == index_;
    s.hotTracked = s.focused;
    s.hasPopup = menu()->ItemHasSubmenu(index_);
    s.invisible = !menu()->isVisible();
    return s;
}

void* AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type) {
    // Entries expose only the action interface; there is no value interface.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList AccessibleMenuItem::actionNames() const {
    return {kPress};
}

void AccessibleMenuItem::doAction(const QString& actionName) {
    // Unknown names, stale entries and disabled entries do nothing.
    if (actionName != kPress || !isValid() || !menu()->ItemEnabled(index_)) {
        return;
    }
    // What the pointer does: rest on the entry (a submenu opens), then press and release it.
    menu()->HoverItem(index_);
    // An entry with a submenu stops after the hover that opens it; any other entry is chosen.
    if (!menu()->ItemHasSubmenu(index_)) {
        menu()->ChooseItem(index_);
    }
}

} // namespace varlo
