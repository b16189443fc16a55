// A notification service that takes the name and then never answers: the window goes on
// working while the notification is unanswered, and the tray's balloon says it once the call
// gives up. Runs on a session bus of its own (ctest starts it under dbus-run-session).
#include <QDBusConnection>
#include <QProcess>

#include "WindowFixture.h"
#include "desktop/VarloOptions.h"

using namespace varlo;

namespace {

class HangingDesktop : public varlo::test::WindowFixture {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("VARLO_PRIVATE_BUS") ||
            !QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no private session bus";
        }
    }

    // Takes org.freedesktop.Notifications; "silent" reads every call and answers none, "deaf"
    // never reads its socket at all.
    void StartService(const char* mode) {
        service_.setProgram(QStringLiteral("python3"));
        service_.setArguments(
            {QStringLiteral(SOURCE_TESTS "/mainwindow/silent_notification_service.py"),
             QString::fromLatin1(mode)});
        service_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service_.start();
        ASSERT_TRUE(service_.waitForStarted(10000));
        ASSERT_TRUE(service_.waitForReadyRead(10000));
        ASSERT_EQ(service_.readLine().trimmed(), QByteArray("ready"));
    }
    void StopService() {
        service_.kill();
        service_.waitForFinished(5000);
    }

    QProcess service_;
};

} // namespace

TEST_F(HangingDesktop, AServiceThatNeverAnswersNeverHoldsTheWindow) {
    const char* const modes[] = {"silent", "deaf"};
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        StartService(mode);
        // Below 15 % in a discharge not warned of: the desktop hears of it at the first status.
        ASSERT_TRUE(SaveVarloOptions(folder.path(), VarloOptions{}));
        mouse.setBattery(10, 0);
        Start();
        ASSERT_EQ(window->lowBatteryWarnings, 1);
        EXPECT_EQ(window->desktopNotifications, 1);
        // The notification is unanswered, and the window goes on: a click's report goes out.
        Mark();
        ClickDesign(57, 665); // lighting while moving
        Settle();
        EXPECT_EQ(Commands().size(), 1U);
        EXPECT_EQ(progressShown, 1);
        EXPECT_EQ(window->trayBalloons, 0) << "the call gave up before the window went on";
        // Once the call gives up, the tray's balloon says it instead.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->trayBalloons == 1; }, 15000));
        window.reset();
        ResetUiGlobals();
        mouse.unplug(MouseUnit::Wired);
        progressShown = 0;
        StopService();
    }
}

TEST_F(HangingDesktop, WithoutAServiceTheTraySaysIt) {
    mouse.setBattery(10, 0);
    Start();
    EXPECT_EQ(window->desktopNotifications, 1);
    // The bus itself answers that nobody has the name.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->trayBalloons == 1; }, 15000));
}
