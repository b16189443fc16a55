/*
 * Reports the focused window's process on GNOME through a FocusListener, and also subscribes once
 * over the session bus, taking the reply's process number as the first front program. Until the
 * listener registers, running() stays false and nothing is sent. A failed or unanswered
 * subscription calls Lose, after which running() drops incoming focus reports.
 */
#include "platform/GnomeFocusWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace varlo {

GnomeFocusWatch::GnomeFocusWatch() {
    listener_ = std::make_unique<FocusListener>([this](int pid) {
        if (running() && onFront) {
            onFront(pid);
        }
    });
    if (!listener_->registered()) {
        return;
    }
    started_ = true;
    receiver_ = std::make_unique<QObject>();
    QDBusMessage subscribe =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("Subscribe"));
    auto* pending = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(subscribe, 1000), receiver_.get());
    // The callback's context is receiver_, so once the watch is destroyed the reply never reaches
    // `this`.
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, receiver_.get(), [this, pending] {
        pending->deleteLater();
        const QDBusPendingReply<uint> reply = *pending;
        if (reply.isError()) {
            Lose(QStringLiteral("Varlo's GNOME Shell extension does not answer (%1)")
                     .arg(reply.error().name()));
            return;
        }
        if (onFront) {
            const uint pid = reply.value();
            // Only numbers that fit an int pass; 0x3FFFFFFF is below INT_MAX, and a reply of
            // 4294967295 becomes 0.
            onFront(pid <= 0x3FFFFFFFu ? static_cast<int>(pid) : 0);
        }
    });
}

GnomeFocusWatch::~GnomeFocusWatch() = default;

} // namespace varlo
