#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

namespace varlo {

namespace {

// Built by hand: a QDBusInterface would ask the service to describe itself first, a call that
// blocks the caller for as long as the service keeps silent.
QDBusMessage NotifyCall(const QString& title, const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar{2})); // critical
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("varlo"));
    call << QStringLiteral("Varlo") << uint{0} << QStringLiteral("varlo") << title << body
         << QStringList() << hints << int{-1};
    return call;
}

} // namespace

void SendDesktopNotification(const QString& title, const QString& body, QObject* context,
                             std::function<void()> notShown, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (notShown) {
            notShown();
        }
        return;
    }
    // Without an owner of the name the bus itself answers at once with an error.
    const QDBusPendingCall pending = bus.asyncCall(NotifyCall(title, body), timeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, notShown = std::move(notShown)] {
                         if (watcher->isError() && notShown) {
                             notShown();
                         }
                         watcher->deleteLater();
                     });
}

bool SendFinalDesktopNotification(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // A method call sent with send() is marked as expecting no reply.
    return bus.send(NotifyCall(title, body));
}

} // namespace varlo
