// A desktop notification through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications); false when there is no such service to take it.
#pragma once

#include <QString>

namespace varlo {

bool SendDesktopNotification(const QString& title, const QString& body);

} // namespace varlo
