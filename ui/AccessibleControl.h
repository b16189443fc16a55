// One windowless control as a screen reader sees it: role, name, value and states from the
// host's description, and actions (press, toggle, increase, decrease) that go through the
// host's keyboard path, which clicks through the pointer dispatch.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

#include "ui/CDlgBase.h"

namespace varlo {

// One object implements all three interfaces, and interface_cast decides on each call which of the
// action and value parts it exposes.
class AccessibleControl : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
public:
    AccessibleControl(CDlgBase* host, const CControlBase* control);

    bool isValid() const override;
    // There is no QObject; the control has no widget of its own and is reached through the id it
    // is registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    // A leaf: it has no children, and hit testing stops here.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    // Values move in whole steps, matching the toInt conversion in setCurrentValue and the ±1
    // steps of increase and decrease.
    QVariant minimumStepSize() const override { return 1; }

    // The control, while its host still has it.
    CControlBase* control() const;
    // This is null once the host dialog has been destroyed.
    CDlgBase* host() const { return host_.data(); }

private:
    // Rebuilt from the host on each call, and default-constructed once the control is gone.
    ControlDescription description() const;

    // Guarded, so a destroyed host reads as null.
    QPointer<CDlgBase> host_;
    // Used only as an identity key; control() resolves it against the host's groups before any
    // use.
    const CControlBase* control_;
};

// An entry of a popup menu.
class AccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The index is a position fixed at construction; nothing updates it if the items change.
    AccessibleMenuItem(CWndPopup* menu, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    // Menu entries list no key bindings for their press action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return index_; }
    CWndPopup* menu() const;

private:
    // Kept as a QWidget guard and cast to CWndPopup in menu().
    QPointer<QWidget> menu_;
    int index_;
};

} // namespace varlo
