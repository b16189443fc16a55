// The desks' reporters against fakes of the test's own on a private session bus (ctest starts it
// under dbus-run-session): Varlo's GNOME Shell extension (Subscribe, then Focused calls) and
// KWin's scripting (the script loaded, started, and unloaded at the end; its callDBus reports).
// Missing or silent reporters are given up without waiting, so the next source takes over.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/FocusListener.h"
#include "platform/GnomeFocusWatch.h"
#include "platform/KWinScriptFocusWatch.h"

using namespace varlo;

namespace {

template <typename F> bool spinUntil(F done, int limitMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// A service on a connection of its own: every call it gets is kept, and `answer` says what to
// reply (nothing: the call stays unanswered).
class FakeService : public QDBusVirtualObject {
public:
    FakeService(const QString& name, const QString& path)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {
        EXPECT_TRUE(bus_.registerService(name));
        EXPECT_TRUE(bus_.registerVirtualObject(path, this, QDBusConnection::SubPath));
    }
    ~FakeService() override { QDBusConnection::disconnectFromBus(bus_.name()); }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        if (answer) {
            if (std::optional<QDBusMessage> reply = answer(message)) {
                connection.send(*reply);
            }
        }
        return true;
    }
    // Calls the listener of `varlo` as the extension or the script does.
    void Send(const QString& varlo, const QVariant& pid) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            varlo, QString::fromLatin1(kFocusListenerPath),
            QString::fromLatin1(kFocusListenerInterface), QStringLiteral("Focused"));
        call << pid;
        bus_.send(call);
    }

    std::function<std::optional<QDBusMessage>(const QDBusMessage&)> answer;
    std::vector<QDBusMessage> calls;

private:
    QDBusConnection bus_;
};

class DeskReporters : public testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("VARLO_PRIVATE_BUS") ||
            !QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no private session bus";
        }
    }
    static QString Varlo() { return QDBusConnection::sessionBus().baseService(); }
};

} // namespace

TEST_F(DeskReporters, TheGnomeExtensionAnswersThenCallsBackWithEveryFocus) {
    FakeService extension(QStringLiteral("io.github.varlo.FocusReporter"),
                          QStringLiteral("/io/github/varlo/FocusReporter"));
    extension.answer = [](const QDBusMessage& call) -> std::optional<QDBusMessage> {
        return call.member() == QLatin1String("Subscribe")
                   ? call.createReply(QVariant::fromValue(4242U))
                   : call.createErrorReply(QDBusError::UnknownMethod, call.member());
    };
    GnomeFocusWatch watch;
    std::vector<int> fronts;
    std::vector<QString> lost;
    watch.onFront = [&](int pid) { fronts.push_back(pid); };
    watch.onLost = [&](const QString& why) { lost.push_back(why); };
    ASSERT_TRUE(watch.running());
    ASSERT_TRUE(spinUntil([&] { return !fronts.empty(); }));
    EXPECT_EQ(fronts, std::vector<int>{4242});
    ASSERT_EQ(extension.calls.size(), 1U);
    EXPECT_EQ(extension.calls[0].interface(), QStringLiteral("io.github.varlo.FocusReporter"));

    // The extension's calls as it makes them (u); a call that is no process id says nothing.
    extension.Send(Varlo(), QVariant::fromValue(777U));
    extension.Send(Varlo(), QVariant::fromValue(QStringLiteral("777")));
    extension.Send(Varlo(), QVariant::fromValue(0U));
    ASSERT_TRUE(spinUntil([&] { return fronts.size() == 3; }));
    EXPECT_EQ(fronts, (std::vector<int>{4242, 777, 0}));
    EXPECT_TRUE(lost.empty());
}

TEST_F(DeskReporters, AMissingOrSilentGnomeExtensionIsGivenUpWithinASecond) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "missing");
        std::unique_ptr<FakeService> extension;
        if (silent) {
            extension =
                std::make_unique<FakeService>(QStringLiteral("io.github.varlo.FocusReporter"),
                                              QStringLiteral("/io/github/varlo/FocusReporter"));
        }
        GnomeFocusWatch watch;
        std::vector<QString> lost;
        watch.onLost = [&](const QString& why) { lost.push_back(why); };
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(spinUntil([&] { return !lost.empty(); }, 5000));
        EXPECT_LT(clock.elapsed(), silent ? 2500 : 500);
        EXPECT_TRUE(lost[0].contains(QStringLiteral("GNOME Shell extension")))
            << lost[0].toStdString();
        EXPECT_FALSE(watch.running());
    }
}

TEST_F(DeskReporters, TheKWinScriptIsLoadedStartedReportsAndIsUnloaded) {
    FakeService kwin(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"));
    QByteArray script;
    kwin.answer = [&](const QDBusMessage& call) -> std::optional<QDBusMessage> {
        if (call.member() == QLatin1String("loadScript")) {
            QFile file(call.arguments().value(0).toString());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            script = file.readAll();
            return call.createReply(QVariant::fromValue(7));
        }
        return call.createReply();
    };
    std::vector<int> fronts;
    {
        KWinScriptFocusWatch watch;
        watch.onFront = [&](int pid) { fronts.push_back(pid); };
        ASSERT_TRUE(watch.running());
        ASSERT_TRUE(spinUntil([&] { return kwin.calls.size() == 2; }));
        EXPECT_EQ(kwin.calls[0].member(), QStringLiteral("loadScript"));
        EXPECT_EQ(kwin.calls[1].member(), QStringLiteral("start"));
        // The script calls this Varlo alone, at its listener, for Plasma 6 and Plasma 5.
        EXPECT_TRUE(script.contains(Varlo().toUtf8()));
        EXPECT_TRUE(script.contains(kFocusListenerPath));
        EXPECT_TRUE(script.contains("windowActivated"));
        EXPECT_TRUE(script.contains("clientActivated"));
        // KWin's callDBus sends a script's numbers as it holds them: an int, or a double.
        kwin.Send(Varlo(), QVariant::fromValue(4242));
        kwin.Send(Varlo(), QVariant::fromValue(31.0));
        ASSERT_TRUE(spinUntil([&] { return fronts.size() == 2; }));
        EXPECT_EQ(fronts, (std::vector<int>{4242, 31}));
    }
    // Gone with the watch.
    ASSERT_TRUE(spinUntil([&] { return kwin.calls.size() == 3; }));
    EXPECT_EQ(kwin.calls[2].member(), QStringLiteral("unloadScript"));
    EXPECT_EQ(kwin.calls[2].arguments().value(0), kwin.calls[0].arguments().value(1));
}

TEST_F(DeskReporters, WithoutKWinTheScriptWatchIsLost) {
    KWinScriptFocusWatch watch;
    std::vector<QString> lost;
    watch.onLost = [&](const QString& why) { lost.push_back(why); };
    ASSERT_TRUE(spinUntil([&] { return !lost.empty(); }, 3000));
    EXPECT_TRUE(lost[0].contains(QStringLiteral("KWin"))) << lost[0].toStdString();
}
