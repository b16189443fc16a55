/*
 * Decides whether a tray icon can be shown, and shows one with a context menu. WatchDesktop asks
 * the StatusNotifierWatcher for IsStatusNotifierHostRegistered without blocking, and asks again
 * whenever that name changes owner; Decide combines the answer with Qt's own tray check and calls
 * onDecided_ the first time and on each change. Show builds the menu and icon; Remove hides and
 * drops them, both when the tray goes away and in the destructor. The D-Bus objects are children
 * of asking_, and the connections use it as their context.
 */
#include "platform/TrayIcon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/Images.h"

namespace varlo {

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() {
    Remove();
}

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
} // namespace

void TrayIcon::WatchDesktop(std::function<void(bool)> onDecided, int limitMs) {
    onDecided_ = std::move(onDecided);
    limitMs_ = limitMs;
    // Replacing asking_ deletes the watcher and pending calls of an earlier call, along with their
    // connections into this object.
    asking_ = std::make_unique<QObject>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Even so, Qt's own check must also find a tray.
        Decide(true); // no bus: nothing to wait for (an X11 tray may still be there)
        return;
    }
    // A panel that starts (or restarts) takes the watcher's name.
    auto* names = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange,
                                          asking_.get());
    QObject::connect(names, &QDBusServiceWatcher::serviceOwnerChanged, asking_.get(),
                     [this] { AskWatcher(); });
    AskWatcher();
}

void TrayIcon::AskWatcher() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false); // a question, not a reason to start a panel
    // Each question gets a number and only the newest answer counts: an owner change while
    // question 1 waits asks question 2, and the reply to 1 is dropped.
    const unsigned question = ++question_;
    auto* pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(get, limitMs_), asking_.get());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, asking_.get(),
                     [this, pending, question] {
                         // deleteLater because the watcher is still emitting its own signal.
                         pending->deleteLater();
                         if (question != question_) {
                             return;
                         }
                         // Any answer, an error one too ("nobody has the name"), says Qt's
                         // own check will not wait; only silence does.
                         const QDBusError::ErrorType error = pending->error().type();
                         Decide(error != QDBusError::NoReply && error != QDBusError::Timeout &&
                                error != QDBusError::TimedOut);
                     });
}

void TrayIcon::Decide(bool watcherAnswered) {
    const bool now = watcherAnswered && QSystemTrayIcon::isSystemTrayAvailable();
    const bool first = !decided_;
    decided_ = true;
    // The first verdict is always reported, a false one too; later ones only when they change.
    if (now == available_ && !first) {
        return;
    }
    available_ = now;
    if (!now) {
        // The icon is not brought back here when the tray returns.
        Remove();
    }
    if (onDecided_) {
        onDecided_(now);
    }
}

void TrayIcon::Show(const QString& tooltip, std::vector<Entry> entries,
                    std::function<void()> onDoubleClick) {
    // Any earlier icon and menu are replaced.
    Remove();
    entries_ = std::move(entries);
    menu_ = std::make_unique<QMenu>();
    for (const Entry& entry : entries_) {
        if (entry.text.isEmpty()) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.text);
        action->setCheckable(entry.checkable);
        // Captured by value, so the action keeps its own copy of the function.
        const std::function<void()> run = entry.action;
        QObject::connect(action, &QAction::triggered, [run] {
            if (run) {
                run();
            }
        });
        // The check mark is read again each time the menu opens.
        if (entry.checked) {
            const std::function<bool()> checked = entry.checked;
            QObject::connect(menu_.get(), &QMenu::aboutToShow,
                             [action, checked] { action->setChecked(checked()); });
        }
    }
    icon_ = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    icon_->setToolTip(tooltip);
    icon_->setContextMenu(menu_.get());
    QObject::connect(
        icon_.get(), &QSystemTrayIcon::activated,
        [onDoubleClick](QSystemTrayIcon::ActivationReason reason) {
            // A single click (Trigger) is what many desktops deliver for a click
            // on an indicator; both bring the window, as a double click does.
            if ((reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) &&
                onDoubleClick) {
                onDoubleClick();
            }
        });
    icon_->show();
}

// The icon goes before the menu it was given, so it never refers to a deleted menu.
void TrayIcon::Remove() {
    if (icon_) {
        icon_->hide();
        icon_.reset();
    }
    menu_.reset();
}

void TrayIcon::SetToolTip(const QString& tooltip) {
    if (icon_) {
        icon_->setToolTip(tooltip);
    }
}

bool TrayIcon::shown() const {
    // False while no icon exists or while it is hidden.
    return icon_ != nullptr && icon_->isVisible();
}

void TrayIcon::ShowMessage(const QString& title, const QString& text) {
    if (icon_) {
        // Without an icon the message is dropped.
        icon_->showMessage(title, text, ProgramIcon());
    }
}

} // namespace varlo
