// The notification area is asked without ever holding the window: a StatusNotifierWatcher that
// never answers is given up after the limit while the event loop keeps running, nobody holding
// the name is an answer at once, and a watcher that appears later is asked again. On a session
// bus of the test's own (ctest starts it under dbus-run-session).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/TrayIcon.h"

using namespace varlo;

namespace {

class TrayWatch : public testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("VARLO_PRIVATE_BUS") ||
            !QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no private session bus";
        }
    }
    void TearDown() override {
        watcher_.kill();
        watcher_.waitForFinished(5000);
    }
    // A watcher that takes the name and answers nothing.
    void StartSilentWatcher() {
        watcher_.setProgram(QStringLiteral("python3"));
        watcher_.setArguments(
            {QStringLiteral(SOURCE_TESTS "/mainwindow/silent_notification_service.py"),
             QStringLiteral("silent"), QStringLiteral("org.kde.StatusNotifierWatcher")});
        watcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        watcher_.start();
        ASSERT_TRUE(watcher_.waitForStarted(10000));
        ASSERT_TRUE(watcher_.waitForReadyRead(10000));
        ASSERT_EQ(watcher_.readLine().trimmed(), QByteArray("ready"));
    }
    // Runs the event loop until `done` or `limitMs`; the longest the loop went without turning.
    template <typename F> qint64 Spin(F done, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start(5);
        while (!done() && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return longest;
    }

    // Whether the watcher printed that a tray question reached it, within `limitMs`.
    bool Asked(int limitMs) {
        bool asked = false;
        Spin(
            [&] {
                while (!asked && watcher_.canReadLine()) {
                    asked = watcher_.readLine().trimmed() == "asked";
                }
                return asked;
            },
            limitMs);
        return asked;
    }

    QProcess watcher_;
};

} // namespace

TEST_F(TrayWatch, ASilentWatcherIsGivenUpAfterASecondWithoutHoldingTheLoop) {
    StartSilentWatcher();
    TrayIcon tray;
    std::vector<bool> decisions;
    QElapsedTimer clock;
    clock.start();
    tray.WatchDesktop([&](bool available) { decisions.push_back(available); });
    const qint64 stall = Spin([&] { return tray.decided(); }, 10000);
    const qint64 took = clock.elapsed();
    ASSERT_TRUE(tray.decided());
    EXPECT_FALSE(tray.available());
    EXPECT_EQ(decisions, std::vector<bool>{false});
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 3000) << "the limit is a second";
    EXPECT_LT(stall, 500) << "the event loop stood still for " << stall << " ms";
    EXPECT_TRUE(Asked(2000)) << "the question never reached the watcher";
}

TEST_F(TrayWatch, NobodyHoldingTheNameIsAnAnswerAndAWatcherThatComesLaterIsAsked) {
    TrayIcon tray;
    QElapsedTimer clock;
    clock.start();
    tray.WatchDesktop([](bool) {});
    Spin([&] { return tray.decided(); }, 10000);
    ASSERT_TRUE(tray.decided());
    EXPECT_LT(clock.elapsed(), 900) << "the bus says at once that nobody has the name";
    EXPECT_FALSE(tray.available()); // no XEmbed tray on this platform either

    StartSilentWatcher();
    EXPECT_TRUE(Asked(5000)) << "the watcher that came later was not asked";
    EXPECT_FALSE(tray.available());
}
