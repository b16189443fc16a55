#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace varlo {

bool SendDesktopNotification(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusInterface service(QStringLiteral("org.freedesktop.Notifications"),
                           QStringLiteral("/org/freedesktop/Notifications"),
                           QStringLiteral("org.freedesktop.Notifications"), bus);
    if (!service.isValid()) {
        return false;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar{2})); // critical
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("varlo"));
    const QDBusReply<uint> reply =
        service.call(QStringLiteral("Notify"), QStringLiteral("Varlo"), uint{0},
                     QStringLiteral("varlo"), title, body, QStringList(), hints, int{-1});
    return reply.isValid();
}

} // namespace varlo
