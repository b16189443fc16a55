// The program in front on KDE Plasma through KWin's scripting interface on the session bus: a
// small script, loaded into KWin for this Varlo alone, calls the FocusListener with the
// process of every window that becomes active (Plasma 6's windowActivated, Plasma 5's
// clientActivated). Every call to KWin is asynchronous; where it refuses or does not answer
// within a second the watch is lost. The script is unloaded when the watch ends.
#pragma once

#include <QObject>
#include <QTemporaryFile>
#include <memory>

#include "platform/FocusListener.h"
#include "platform/FrontWatch.h"

namespace varlo {

class KWinScriptFocusWatch : public FrontWatch {
public:
    KWinScriptFocusWatch();
    ~KWinScriptFocusWatch() override;

    QString name() const override { return QStringLiteral("KWin script"); }
    bool running() const override { return started_ && !lost(); }

    // The script for a listener at `busName` (tests read it).
    static QByteArray Script(const QString& busName);

private:
    void Call(const QString& path, const QString& interface, const QString& method,
              const QList<QVariant>& arguments, std::function<void(const QDBusMessage&)> then);

    std::unique_ptr<FocusListener> listener_;
    std::unique_ptr<QObject> receiver_;
    QTemporaryFile script_;
    QString pluginName_;
    bool started_ = false;
    bool loaded_ = false;
};

} // namespace varlo
