// Screen readers see a host window's windowless controls as its accessible children, in reading
// order, and a popup menu's entries as menu items. Installed once as a factory of Qt's
// accessibility framework (which carries them to AT-SPI on Linux).
#pragma once

#include <QAccessibleWidget>

namespace varlo {

class CControlBase;
class CDlgBase;
class CWndPopup;

// Makes Qt ask us for the interfaces of hosts and popups (idempotent).
void InstallAccessibleFactory();

// The accessible child of a host's control (made once per control, kept until the host goes).
QAccessibleInterface* AccessibleChildOf(const CDlgBase& host, const CControlBase& control);
// Forgets every child interface of a host (its controls are about to go).
void ForgetAccessibleChildren(CDlgBase& host);

class AccessibleHost : public QAccessibleWidget {
public:
    explicit AccessibleHost(CDlgBase* host);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    CDlgBase* host() const;
};

class AccessibleMenu : public QAccessibleWidget {
public:
    explicit AccessibleMenu(CWndPopup* menu);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    CWndPopup* menu() const;
};

} // namespace varlo

namespace varlo {
// Tells screen readers which entry of a menu is lit.
void AnnounceMenuItem(CWndPopup& menu, int index);
} // namespace varlo
