#include "ui/PopupDismissal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "ui/CDlgBase.h"

namespace varlo {

PopupDismissal::PopupDismissal(CDlgBase& owner) : QObject(&owner), owner_(owner) {
    qApp->installEventFilter(this);
    QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) {
                // Focus passing between two of our own windows may go through
                // "inactive" for a moment: only a lasting loss counts.
                QMetaObject::invokeMethod(
                    this, [this] { DismissWhenStillInactive(); }, Qt::QueuedConnection);
            }
        });
}

PopupDismissal::~PopupDismissal() {
    qApp->removeEventFilter(this);
}

void PopupDismissal::DismissWhenStillInactive() {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        owner_.CloseAllPopups();
    }
}

bool PopupDismissal::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && swallowRelease_) {
        swallowRelease_ = false; // the release of the press that closed the menus
        return true;
    }
    if (!owner_.HasOpenPopup()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (owner_.OwnsPopup(widget->window())) {
            return false;
        }
        // A press outside only closes the menus: it neither chooses nor reopens anything, so
        // the control that opened a menu closes it.
        owner_.CloseAllPopups();
        swallowRelease_ = true;
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            (widget->window() == &owner_ || owner_.OwnsPopup(widget->window()))) {
            // A submenu the keys entered closes alone, as Left does.
            if (!owner_.CloseKeySubmenu()) {
                owner_.CloseAllPopups();
            }
            return true;
        }
        return false;
    case QEvent::Move:
    case QEvent::Hide:
        if (widget == &owner_) {
            owner_.CloseAllPopups();
        }
        return false;
    case QEvent::WindowStateChange:
        if (widget == &owner_ && owner_.isMinimized()) {
            owner_.CloseAllPopups();
        }
        return false;
    default:
        return false;
    }
}

} // namespace varlo
