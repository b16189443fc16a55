// A desktop notification through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications). Never waits for the desktop: the call is sent and its answer
// arrives later on the caller's event loop, so a service that hangs cannot stall the window.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace varlo {

// How long a notification may stay unanswered before it counts as not shown.
inline constexpr int kNotificationTimeoutMs = 3000;

// Sends the notification and returns at once. `notShown` runs when no service took it: at once
// without a session bus; later, on `context`'s thread, for a missing service, an error or no
// answer within `timeoutMs`. Nothing runs once `context` is gone.
void SendDesktopNotification(const QString& title, const QString& body, QObject* context,
                             std::function<void()> notShown,
                             int timeoutMs = kNotificationTimeoutMs);

// The same on the way out: sent without asking for an answer (there is nobody left to hear it).
// False when there is no session bus to send it on.
bool SendFinalDesktopNotification(const QString& title, const QString& body);

} // namespace varlo
