// The low-battery warning on a private session bus: a small notification service records what
// the window tells it while the virtual mouse's battery runs down, charges and runs down again.
// Also the tray's autostart entry.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMenu>

#include "WindowFixture.h"
#include "desktop/Autostart.h"
#include "desktop/VarloOptions.h"
#include "mainwindow/WindowIds.h"
#include "settings/TextNames.h"

using namespace varlo;

namespace {

// org.freedesktop.Notifications, as much as Notify needs.
class NotificationListener : public QDBusVirtualObject {
public:
    std::vector<std::pair<QString, QString>> received; // summary, body

    QString introspect(const QString&) const override { return {}; }
    // Only Notify calls with at least the five arguments through the body are taken; anything else
    // returns false and stays unhandled. Arguments 3 and 4 are Notify's summary and body. The
    // reply carries the list's size after the append as the notification id, so the first notice
    // gets 1, the second 2, and so on.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Notify") || message.arguments().size() < 5) {
            return false;
        }
        received.emplace_back(message.arguments().at(3).toString(),
                              message.arguments().at(4).toString());
        connection.send(message.createReply(QVariant::fromValue(uint(received.size()))));
        return true;
    }
};

// Fixture for the low-battery tests; it drives battery readings into the window one at a time.
class LowBattery : public varlo::test::WindowFixture {
protected:
    // One reading: the virtual mouse reports `level` and `charge`, the link's watchdog count is
    // set to 20, one watchdog tick is fired by hand, and Settle lets the window act on the result
    // before the next call.
    void ReadBattery(int level, int charge) {
        mouse.setBattery(level, charge);
        window->Link().setWatchdogCount(20);
        window->OnTimer(ids::TIMER_WATCHDOG);
        Settle();
    }
};

} // namespace

TEST_F(LowBattery, TheDesktopHearsOncePerStepOfADischarge) {
    // Only on a bus of its own (ctest runs it under dbus-run-session): never the user's.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!qEnvironmentVariableIsSet("VARLO_PRIVATE_BUS") || !bus.isConnected()) {
        GTEST_SKIP() << "no private session bus";
    }
    NotificationListener listener;
    ASSERT_TRUE(
        bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &listener));
    // Taking the well-known name fails if something else on this bus already owns it, so the test
    // stops rather than miss notices.
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // The second field is the low-battery percent, read back as lowBatteryPercent further down;
    // here the threshold is 20.
    ASSERT_TRUE(SaveVarloOptions(folder.path(), VarloOptions{false, 20}));
    mouse.setBattery(60, 0);
    Start();
    // Traced with a threshold of 20: 40 and 21 stay above it; 20 warns (first notice, "20%"); 18
    // is the same step; 5 is the next step and warns ("5%"); the second 4 is still that step; 4
    // while charging ends the discharge, and so does 90; 19 starts a new discharge and warns
    // ("19%"). That makes three notices.
    for (const auto& [level, charge] : std::vector<std::pair<int, int>>{
             {40, 0}, {21, 0}, {20, 0}, {18, 0}, {5, 0}, {4, 0}, {4, 1}, {90, 2}, {19, 0}}) {
        ReadBattery(level, charge);
    }
    // Notify travels over the bus asynchronously, so this waits up to 50 × 10 ms for the three
    // calls to arrive.
    for (int i = 0; i < 50 && listener.received.size() < 3; ++i) {
        QTest::qWait(10);
    }
    ASSERT_EQ(listener.received.size(), 3U);
    EXPECT_EQ(listener.received[0].first, window->Text(texts::BatteryLowTitle));
    EXPECT_TRUE(listener.received[0].second.contains(QStringLiteral("20%")));
    EXPECT_TRUE(listener.received[1].second.contains(QStringLiteral("5%")));
    EXPECT_TRUE(listener.received[2].second.contains(QStringLiteral("19%")));
    // The listener lives on this function's stack, so the path and the name are taken off the bus
    // before it goes out of scope.
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

// No notification service is registered here, yet lowBatteryWarnings still counts the warning.
// With a threshold of 15, 12 warns and 11 falls in the same step.
TEST_F(LowBattery, WithoutTheServiceTheWarningStillCounts) {
    ASSERT_TRUE(SaveVarloOptions(folder.path(), VarloOptions{false, 15}));
    mouse.setBattery(60, 0);
    Start();
    ReadBattery(12, 0);
    ReadBattery(11, 0);
    EXPECT_EQ(window->lowBatteryWarnings, 1);
    ASSERT_TRUE(SaveVarloOptions(folder.path(), VarloOptions{false, 0})); // off
    // A fresh window on the new options: the old one is destroyed, the UI globals are reset and
    // the wired unit is unplugged before Start.
    window.reset();
    ResetUiGlobals();
    mouse.unplug(MouseUnit::Wired);
    Start();
    // With a percent of 0, even 3 % gives no warning.
    ReadBattery(3, 0);
    EXPECT_EQ(window->lowBatteryWarnings, 0);
}

TEST_F(LowBattery, OnceAStepOfADischargeAcrossStarts) {
    // Each row is a start of the window on the same data folder with the mouse as it says.
    struct Start1 {
        const char* name;
        int level;
        int charge;
        int warnings;     // told in this run
        int warnedInFile; // the warnings of the discharge that varlo.conf keeps afterwards
    };
    const Start1 starts[] = {
        {"first start at 10 %: told", 10, 0, 1, 1},
        {"second start at 10 %: already told", 10, 0, 0, 1},
        {"a third at 9 %: still the same discharge", 9, 0, 0, 1},
        {"down to 4 %: the second step", 4, 0, 1, 2},
        {"again at 4 %: nothing", 4, 0, 0, 2},
        {"a start while charging: nothing, the discharge is over", 30, 1, 0, 0},
        {"after the charge, at 10 % again: told again", 10, 0, 1, 1},
        {"charged while Varlo did not run: back at 60 %", 60, 0, 0, 0},
        {"and down to 12 % in a later session: told", 12, 0, 1, 1},
    };
    ASSERT_TRUE(SaveVarloOptions(folder.path(), VarloOptions{false, 15}));
    for (const Start1& run : starts) {
        SCOPED_TRACE(run.name);
        // Every row after the first tears down the previous run's window first, as a restart
        // would.
        if (window) {
            window.reset();
            ResetUiGlobals();
            mouse.unplug(MouseUnit::Wired);
        }
        mouse.setBattery(static_cast<uint8_t>(run.level), static_cast<uint8_t>(run.charge));
        Start(); // the first status read of the connection
        Settle();
        EXPECT_EQ(window->Link().batteryLevel(), run.level);
        EXPECT_EQ(window->lowBatteryWarnings, run.warnings);
        const VarloOptions saved = LoadVarloOptions(folder.path());
        // varlo.conf keeps how many steps of the current discharge have been told. For example, at
        // 10 % and then 4 % it holds 2, and any reading that shows charging or a recharged level
        // (30 while charging, 60) sets it back to 0.
        EXPECT_EQ(saved.lowBatteryWarned, run.warnedInFile);
        EXPECT_EQ(saved.lowBatteryPercent, 15); // the other settings stay
    }
    // Within a run: charging is seen, the next discharge warns again, once.
    ReadBattery(10, 1);
    EXPECT_EQ(LoadVarloOptions(folder.path()).lowBatteryWarned, 0);
    ReadBattery(11, 0);
    ReadBattery(10, 0);
    EXPECT_EQ(window->lowBatteryWarnings, 2);
    EXPECT_EQ(LoadVarloOptions(folder.path()).lowBatteryWarned, 1);
}

TEST_F(LowBattery, TheTrayEntryTurnsAutostartOnAndOff) {
    // XDG_CONFIG_HOME is pointed into the test folder, so the autostart entry is written under
    // folder/xdg/autostart.
    const auto config = folder.path() / "xdg";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    withTray = true;
    Start();
    QMenu* menu = window->Tray().menu();
    ASSERT_NE(menu, nullptr);
    // The tray menu's second action is the autostart toggle, as its text check confirms.
    QAction* autostart = menu->actions().at(1);
    EXPECT_EQ(autostart->text(), window->Text(texts::StartWithSession));
    // Each trigger flips both the desktop entry and the autostart flag in the options, so two
    // triggers end where they began.
    autostart->trigger();
    EXPECT_TRUE(AutostartEnabled(config / "autostart"));
    EXPECT_TRUE(LoadVarloOptions(folder.path()).autostart);
    autostart->trigger();
    EXPECT_FALSE(AutostartEnabled(config / "autostart"));
    EXPECT_FALSE(LoadVarloOptions(folder.path()).autostart);
    // The tooltip follows the battery.
    mouse.setBattery(64, 0);
    window->Link().setWatchdogCount(20);
    window->OnTimer(ids::TIMER_WATCHDOG);
    Settle();
    window->OnTimer(ids::TIMER_WATCHDOG);
    // The variable is unset so that later tests see the default config home.
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(LowBattery, TheTraysAutostartStartsTheDataFolderTheWindowRunsOn) {
    const auto config = folder.path() / "xdg";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    withTray = true;
    // Chosen (--data-dir, $VARLO_DATA_DIR): the entry names it; the default one: it does not.
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "a chosen folder" : "the default folder");
        // An empty path stands for the default data folder, which the autostart entry must not
        // name.
        chosenDataFolder = chosen ? folder.path() : std::filesystem::path();
        Start();
        window->Tray().menu()->actions().at(1)->trigger(); // autostart on
        const std::string entry = test::readBytes(AutostartEntry(config / "autostart"));
        // When a folder was chosen, the Exec line ends with " --data-dir <folder> --hidden"
        // followed by a newline. When none was chosen, "--data-dir" appears nowhere in the entry.
        EXPECT_EQ(entry.find(" --data-dir " + folder.path().string() + " --hidden\n") !=
                      std::string::npos,
                  chosen)
            << entry;
        EXPECT_EQ(entry.find("--data-dir") != std::string::npos, chosen) << entry;
        EXPECT_EQ(AutostartDataFolder(config / "autostart"),
                  chosen ? folder.path().string() : std::string());
        window->Tray().menu()->actions().at(1)->trigger(); // off again
        EXPECT_FALSE(AutostartEnabled(config / "autostart"));
        // The window is shut down and destroyed so that the next pass's Start builds a new one
        // with the other data folder.
        window->Shutdown();
        window.reset();
    }
    qunsetenv("XDG_CONFIG_HOME");
}
