/*
 * Follows the focused window under KWin by writing a small KWin script to a private file, loading
 * it through KWin's Scripting bus interface and starting it; the script calls the FocusListener's
 * bus name with each activated window's process. Calls go through Call, whose failure loses the
 * watch, and the two steps are chained so start only follows a successful load. The destructor
 * unloads the script only once loading succeeded.
 */
#include "platform/KWinScriptFocusWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <unistd.h>

namespace varlo {

namespace {
const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
} // namespace

// The script reports the active window at once and then on each activation, using whichever
// activation signal the workspace has; a missing window or one without a positive pid sends 0.
QByteArray KWinScriptFocusWatch::Script(const QString& busName) {
    return QStringLiteral(
               "function tell(w) {\n"
               "    callDBus(\"%1\", \"%2\", \"%3\", \"Focused\", w && w.pid > 0 ? w.pid : 0);\n"
               "}\n"
               "if (workspace.windowActivated) {\n"
               "    workspace.windowActivated.connect(tell);\n"
               "    tell(workspace.activeWindow);\n"
               "} else {\n"
               "    workspace.clientActivated.connect(tell);\n"
               "    tell(workspace.activeClient);\n"
               "}\n")
        .arg(busName, QLatin1String(kFocusListenerPath), QLatin1String(kFocusListenerInterface))
        .toUtf8();
}

KWinScriptFocusWatch::KWinScriptFocusWatch() {
    listener_ = std::make_unique<FocusListener>([this](int pid) {
        if (running() && onFront) {
            onFront(pid);
        }
    });
    if (!listener_->registered()) {
        return;
    }
    // KWin reads the script from a file: one of this user's alone, in the runtime folder.
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath());
    script_.setFileTemplate(folder + QStringLiteral("/varlo-kwin-XXXXXX.js"));
    // Any failure writing the script leaves started_ false, so running() never turns true and
    // nothing is loaded.
    if (!script_.open() || script_.write(Script(listener_->busName())) < 0 || !script_.flush()) {
        return;
    }
    started_ = true;
    receiver_ = std::make_unique<QObject>();
    // The plugin name carries the process id, so each running process loads its own script.
    pluginName_ = QStringLiteral("varlo-focus-%1").arg(::getpid());
    // loaded_ is set in the answer, so the destructor unloads only a script KWin accepted.
    Call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("loadScript"),
         {script_.fileName(), pluginName_}, [this](const QDBusMessage&) {
             loaded_ = true;
             Call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("start"), {},
                  [](const QDBusMessage&) {});
         });
}

KWinScriptFocusWatch::~KWinScriptFocusWatch() {
    if (loaded_) {
        // No answer is awaited: the program may be on its way out.
        QDBusMessage unload = QDBusMessage::createMethodCall(
            kKWin, QStringLiteral("/Scripting"), kScripting, QStringLiteral("unloadScript"));
        unload << pluginName_;
        unload.setAutoStartService(false);
        // Sent without waiting for any answer.
        QDBusConnection::sessionBus().call(unload, QDBus::NoBlock);
    }
}

void KWinScriptFocusWatch::Call(const QString& path, const QString& interface,
                                const QString& method, const QList<QVariant>& arguments,
                                std::function<void(const QDBusMessage&)> then) {
    QDBusMessage call = QDBusMessage::createMethodCall(kKWin, path, interface, method);
    call.setArguments(arguments);
    // The call never launches KWin; when it is absent the call fails and the watch is lost.
    call.setAutoStartService(false);
    // One second at most per call; the watcher is a child of receiver_ and goes with it.
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 1000),
                                                receiver_.get());
    QObject::connect(
        pending, &QDBusPendingCallWatcher::finished, receiver_.get(),
        [this, pending, method, then = std::move(then)] {
            pending->deleteLater();
            // An error or timeout loses the watch, and `then` is not called.
            if (pending->isError()) {
                Lose(QStringLiteral("KWin refused %1 (%2)").arg(method, pending->error().name()));
                return;
            }
            then(pending->reply());
        });
}

} // namespace varlo
