/*
 * Exposes the Focused method on the session bus through a QDBusVirtualObject registered at
 * kFocusListenerPath. The object checks each message by hand, answers calls that want a reply, and
 * passes the process id to the owner's callback. FocusListener owns the object and unregisters the
 * path on destruction only if registration succeeded.
 */
#include "platform/FocusListener.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>

namespace varlo {

class FocusListener::Object : public QDBusVirtualObject {
public:
    explicit Object(std::function<void(int)> onPid) : onPid_(std::move(onPid)) {}

    // The same description is returned for any path: one method taking one unsigned argument.
    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"%1\"><method name=\"Focused\">"
                              "<arg type=\"u\" direction=\"in\" name=\"pid\"/>"
                              "</method></interface>")
            .arg(QLatin1String(kFocusListenerInterface));
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(kFocusListenerInterface) ||
            message.member() != QLatin1String("Focused")) {
            // Any other interface or member is reported as not handled.
            return false;
        }
        const QList<QVariant> arguments = message.arguments();
        // The extension sends u; KWin's callDBus sends a JavaScript number (i or d). Nothing
        // else is a process id (a string would convert).
        const int type = arguments.size() == 1 ? arguments[0].metaType().id() : 0;
        // With no arguments, more than one, or a non-numeric type, type is 0 and number is false.
        // The sender then gets InvalidArgs and the callback does not run.
        bool number = type == QMetaType::UInt || type == QMetaType::Int ||
                      type == QMetaType::Double || type == QMetaType::LongLong ||
                      type == QMetaType::ULongLong;
        const qlonglong pid = number ? arguments[0].toLongLong(&number) : 0;
        if (message.isReplyRequired()) {
            connection.send(number ? message.createReply()
                                   : message.createErrorReply(QDBusError::InvalidArgs,
                                                              QStringLiteral("Focused(u pid)")));
        }
        if (number && onPid_) {
            // Ids outside 1..0x3FFFFFFF, such as 0 or a negative JavaScript number, reach the
            // callback as 0.
            onPid_(pid > 0 && pid <= 0x3FFFFFFF ? static_cast<int>(pid) : 0);
        }
        return true;
    }

private:
    std::function<void(int)> onPid_;
};

FocusListener::FocusListener(std::function<void(int)> onPid)
    : object_(std::make_unique<Object>(std::move(onPid))) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    registered_ = bus.isConnected() &&
                  bus.registerVirtualObject(QString::fromLatin1(kFocusListenerPath), object_.get());
}

FocusListener::~FocusListener() {
    if (registered_) {
        QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kFocusListenerPath));
    }
}

// The connection's unique name, not a well-known name.
QString FocusListener::busName() const {
    return QDBusConnection::sessionBus().baseService();
}

} // namespace varlo
