// The window as a whole: the accordion through clicks, one apply for several quick changes, the
// mouse's own DPI button reaching the controls and the on-screen display, saving (on time, on
// close, failing), the end of the program when the mouse goes, and unusual profile values.
#include <QFontMetrics>
#include <QMenu>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "WindowFixture.h"
#include "device/ReportFrame.h"
#include "mainwindow/COSDDialog.h"
#include "mainwindow/DpiPage.h"
#include "mainwindow/WindowIds.h"
#include "platform/Painting.h"
#include "settings/ProfileFile.h"
#include "settings/StartupLoad.h"
#include "settings/TextNames.h"
#include "ui/CCheckButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CPowerManageButton.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"

using namespace varlo;

namespace {
std::vector<uint8_t> commandsOf(const std::vector<std::vector<uint8_t>>& reports) {
    std::vector<uint8_t> commands;
    for (const auto& report : reports) {
        commands.push_back(report.at(2));
    }
    return commands;
}
} // namespace

using WindowShell = varlo::test::WindowFixture;

TEST_F(WindowShell, HeaderClicksFollowTheAccordionAndMoveTheSections) {
    Start();
    ClickDesign(900, 483 + 12); // Polling rate, under DPI and Lighting
    EXPECT_TRUE(window->SectionOpen(ids::PollingHeader));
    EXPECT_FALSE(window->SectionOpen(ids::LightingHeader)); // row P, DPI open: Lighting closes
    EXPECT_TRUE(window->SectionOpen(ids::DpiHeader));
    (void)window->RenderToImage();
    EXPECT_EQ(window->FindControl(ids::PollingHeader)->rect.top, 303);
    EXPECT_TRUE(window->FindControl(ids::Rate125)->isLive());
    EXPECT_FALSE(window->FindControl(ids::LightingModeBox)->isLive());
    ClickDesign(900, 303 + 12); // closing a section closes nothing else
    EXPECT_FALSE(window->SectionOpen(ids::PollingHeader));
    EXPECT_TRUE(window->SectionOpen(ids::DpiHeader));
}

TEST_F(WindowShell, SeveralChangesWithinTwentyMillisecondsAreOneApply) {
    Start();
    Mark();
    ClickDesign(57, 665); // lighting while moving
    ClickDesign(57, 685); // motion wake-up
    Settle(120);
    EXPECT_EQ(commandsOf(Sent()), (std::vector<uint8_t>{0x0B, 0x0C}));
    EXPECT_EQ(progressShown, 1);
    EXPECT_EQ(Profile().settingValue(PS_MoveLightingOnOffMode), u"0");
    EXPECT_EQ(Profile().settingValue(PS_MotionWakeup), u"0");
}

TEST_F(WindowShell, APushOfTheMouseReachesTheControlsAndTheDisplay) {
    Start();
    for (int i = 0; i < 100 && mouse.inputReaders(MouseUnit::Wired) == 0; ++i) {
        QTest::qWait(10);
    }
    Mark();
    mouse.pressDpiButton(MouseUnit::Wired, 3, 4); // level 3, 250 Hz
    Settle();
    EXPECT_EQ(Profile().dpi.currentDpiLevel, 2);
    EXPECT_EQ(Profile().pollingRateName, u"250Hz");
    EXPECT_EQ(window->Find<CDPIRadioButton>(ids::DpiLevelButton + 2)->numberColor,
              DpiPage::kActiveNumber);
    EXPECT_TRUE(window->FindControl(ids::FirstRateCaption + 1)->shown);
    ASSERT_NE(window->Osd(), nullptr);
    EXPECT_EQ(window->Osd()->line1, QStringLiteral("DPI-3"));
    EXPECT_EQ(window->Osd()->line2, QStringLiteral("1600"));
    EXPECT_EQ(window->Osd()->line3, QStringLiteral("250Hz"));
    EXPECT_TRUE(Sent().empty()); // what the mouse did is not sent back to it
    EXPECT_EQ(window->refreshesOffThread, 0);
    // The display goes 6 ticks after the last update.
    for (int tick = 0; tick < 6; ++tick) {
        ASSERT_NE(window->Osd(), nullptr) << tick;
        window->OnTimer(ids::TIMER_OSD);
    }
    EXPECT_EQ(window->Osd(), nullptr);
}

TEST_F(WindowShell, SavesTenSecondsAfterAnApplyAndOnClose) {
    Start();
    ClickDesign(57, 665);
    Settle();
    EXPECT_TRUE(window->TimerRunning(ids::TIMER_SAVE));
    window->OnTimer(ids::TIMER_SAVE); // what the timer does when it fires
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(folder / "config" / "default0.psf", onDisk));
    EXPECT_EQ(onDisk.settingValue(PS_MoveLightingOnOffMode), u"0");

    ClickDesign(57, 685);
    Settle();
    window->Shutdown(); // closed within the ten seconds
    ASSERT_TRUE(ReadProfileFile(folder / "config" / "default0.psf", onDisk));
    EXPECT_EQ(onDisk.settingValue(PS_MotionWakeup), u"0");
}

TEST_F(WindowShell, AFailedSaveIsSaidOnceKeptPendingAndRetried) {
    Start();
    const auto config = folder / "config" / "config.ini";
    std::filesystem::remove(config);
    std::filesystem::create_directory(config); // nothing can be written there now
    ClickDesign(57, 665);
    Settle();
    window->OnTimer(ids::TIMER_SAVE);
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("config.ini"))) << notices[0].toStdString();
    EXPECT_TRUE(window->Link().savePending());
    ClickDesign(57, 685);
    Settle();
    window->OnTimer(ids::TIMER_SAVE);
    EXPECT_EQ(notices.size(), 1U); // said once
    std::filesystem::remove(config);
    window->Shutdown(); // the pending save goes through now
    EXPECT_TRUE(std::filesystem::is_regular_file(config));
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(folder / "config" / "default0.psf", onDisk));
    EXPECT_EQ(onDisk.settingValue(PS_MotionWakeup), u"0");
}

TEST_F(WindowShell, LosingTheMouseEndsTheProgramAfterSaving) {
    Start();
    window->onEndProgram = [] {};
    ClickDesign(57, 665);
    Settle();
    const int notifications = window->desktopNotifications;
    mouse.unplug(MouseUnit::Wired);
    Settle();
    EXPECT_TRUE(window->quitRequested);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->desktopNotifications, notifications + 1); // why it ended
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(folder / "config" / "default0.psf", onDisk));
    EXPECT_EQ(onDisk.settingValue(PS_MoveLightingOnOffMode), u"0");
}

TEST_F(WindowShell, ARefusedReportShowsANoticeInsteadOfProgress) {
    Start();
    mouse.refuseWrites(3);
    ClickDesign(57, 665);
    Settle(200);
    EXPECT_EQ(progressShown, 0);
    ASSERT_FALSE(notices.empty());
    // With what the system said of the refusal.
    EXPECT_EQ(notices.back(),
              window->Text(texts::MouseRefusedSettings) + QStringLiteral("\n(Broken pipe)"));
    mouse.refuseWrites(0);
    // The next change sends everything again.
    Mark();
    ClickDesign(57, 685);
    Settle(200);
    EXPECT_GT(Sent().size(), 2U);
}

TEST_F(WindowShell, UnusualProfileValuesAreShownWithinTheControlsRanges) {
    PrepareFiles([](SettingsStore& store) {
        ProfileRecord& p = store.profiles[0];
        p.lighting.lighting1Mode = {12, 0, 0};
        p.dpi.dpiEnableMask = 0;
        p.dpi.dpiLevel[0] = 600;
        p.dpi.currentDpiLevel = 9;
        p.pollingRate = {7, 0, 0};
        p.setKeyDebounce(300);
        p.setPowerDownTime(20);
        p.setPointerSpeed(20);
        p.setXDpi(9);
        p.setLiftDetectionHeight(0);
    });
    Start();
    (void)window->RenderToImage();
    EXPECT_EQ(window->Find<CCheckButton>(ids::DpiEnable)->checked, 1); // level 1 stands in
    EXPECT_EQ(window->Find<CDPIRadioButton>(ids::DpiLevelButton)->numberColor,
              DpiPage::kActiveNumber);
    EXPECT_EQ(window->Find<CVerticalSliderControl>(ids::DpiBar)->value, 159);
    EXPECT_FALSE(window->FindControl(ids::SpeedSlider)->visible); // no table for mode 12
    EXPECT_TRUE(window->FindControl(ids::FirstRateCaption + 3)->shown);
    EXPECT_EQ(window->Find<CSliderControl>(ids::DebounceSlider)->position, 15);
    EXPECT_EQ(window->Find<CPowerManageButton>(ids::PowerDial)->level, 10);
    EXPECT_EQ(window->Find<CSliderControl>(ids::PointerSpeedSlider)->position, 10);
    // The next change writes sound values back.
    ClickDesign(881 + 36 + 5, 241); // enables level 2
    EXPECT_EQ(Profile().dpi.dpiEnableMask, 0x03);
    EXPECT_EQ(Profile().settingValue(PS_X_DPI), u"6");
    EXPECT_EQ(Profile().settingValue(PS_LiftDetectionHeight), u"2");
}

TEST_F(WindowShell, TheTrayKeepsTheProgramAndItsExitSaves) {
    withTray = true;
    Start();
    window->onEndProgram = [] {};
    window->ShowMainWindow();
    ASSERT_TRUE(window->Tray().shown());
    QMenu* menu = window->Tray().menu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries << action->text();
    }
    EXPECT_EQ(entries,
              (QStringList{window->Text(texts::ShowVarlo), window->Text(texts::StartWithSession),
                           window->Text(texts::SwitchByProgram), QString(),
                           window->Text(texts::QuitVarlo)}));
    ClickDesign(57, 685); // a change waiting for its save
    Settle();
    // Close and minimise hide the window; the program goes on.
    ClickDesign(1099, 19);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->quitRequested);
    menu->actions().at(0)->trigger(); // show
    EXPECT_TRUE(window->isVisible());
    ClickDesign(1079, 19);
    EXPECT_FALSE(window->isVisible());
    window->ShowMainWindow();
    window->close(); // the window manager's close: hidden too
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->quitRequested);
    menu->actions().at(4)->trigger(); // exit
    EXPECT_TRUE(window->quitRequested);
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(folder.path() / "config" / "default0.psf", onDisk));
    EXPECT_EQ(onDisk.settingValue(PS_MotionWakeup), u"0");
}

TEST_F(WindowShell, TheTraysQuitEndsTheProgramWithTheWindowShown) {
    withTray = true;
    Start();
    // The real way out: the application is asked to quit, and the quit asks every window to
    // close (a Qt that cancels the quit when one refuses would leave the program running).
    bool closed = false;
    window->onEndProgram = [this, &closed] {
        closed = window->close();
        QCoreApplication::quit();
    };
    window->ShowMainWindow();
    ASSERT_TRUE(window->isVisible());
    ClickDesign(57, 685); // a change waiting for its save
    Settle();
    QMenu* menu = window->Tray().menu();
    ASSERT_NE(menu, nullptr);
    QTimer::singleShot(0, menu->actions().at(4), &QAction::trigger); // exit
    // A quit that a window refused would leave the loop running: ended from outside, 1.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    guard.stop();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window->quitRequested);
    EXPECT_FALSE(window->isVisible());
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(folder.path() / "config" / "default0.psf", onDisk));
    EXPECT_EQ(onDisk.settingValue(PS_MotionWakeup), u"0");
}

TEST_F(WindowShell, WithATrayAnUnpluggedMouseIsWaitedForAndBroughtInLine) {
    withTray = true;
    Start();
    window->onEndProgram = [] {};
    window->ShowMainWindow();
    ClickDesign(57, 685);
    Settle();
    const int notifications = window->desktopNotifications; // the battery's, at 10 %
    mouse.unplug(MouseUnit::Wired);
    Settle();
    EXPECT_FALSE(window->quitRequested);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->waitingForMouse());
    EXPECT_EQ(window->desktopNotifications, notifications + 1); // said once
    EXPECT_TRUE(window->Tray().shown());
    // It comes back through its receiver, which never had this profile.
    Mark();
    mouse.plug(MouseUnit::Receiver);
    Settle(200);
    EXPECT_FALSE(window->waitingForMouse());
    int buttonReports = 0;
    for (const Sent1& report : Commands()) {
        buttonReports += report.command == CMD_BUTTON ? 1 : 0;
    }
    EXPECT_EQ(buttonReports, 8);
    EXPECT_EQ(mouse.firmware(MouseUnit::Receiver).motionWake, 0);
    // Lost again: said again.
    mouse.unplug(MouseUnit::Receiver);
    Settle();
    EXPECT_TRUE(window->waitingForMouse());
    EXPECT_EQ(window->desktopNotifications, notifications + 2);
    EXPECT_FALSE(window->quitRequested);
}

TEST_F(WindowShell, StartedHiddenWithoutAMouseWaitsInTheTray) {
    // Each row: a tray or not, shown or hidden at the start, with no mouse plugged in.
    struct Case {
        bool tray;
        bool hidden;
        bool waits;  // a notification and the tray, no notice
        int notices; // the "no mouse" notice over the window
    };
    for (const Case c :
         {Case{true, true, true, 0}, Case{true, false, false, 1}, Case{false, true, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.tray) + std::to_string(c.hidden));
        window.reset();
        ResetUiGlobals();
        notices.clear();
        withTray = c.tray;
        startHidden = c.hidden;
        Start({});
        window->OnTimer(ids::TIMER_NO_MOUSE);
        EXPECT_EQ(window->waitingForMouse(), c.waits);
        EXPECT_EQ(window->desktopNotifications, c.waits ? 1 : 0);
        EXPECT_EQ(static_cast<int>(notices.size()), c.notices);
        EXPECT_EQ(window->isVisible(), !c.waits);
        EXPECT_FALSE(window->quitRequested);
        if (c.waits) {
            mouse.plug(MouseUnit::Wired);
            Settle(200);
            EXPECT_FALSE(window->waitingForMouse());
            mouse.unplug(MouseUnit::Wired);
            Settle();
        }
    }
}

TEST_F(WindowShell, WithoutATrayCloseEndsAndMinimiseNeverHides) {
    Start();
    window->onEndProgram = [] {};
    window->ShowMainWindow();
    EXPECT_FALSE(window->Tray().shown());
    ClickDesign(1079, 19); // minimise: iconified, not hidden
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    window->ShowMainWindow();
    ClickDesign(57, 685);
    Settle();
    ClickDesign(1099, 19);
    EXPECT_TRUE(window->quitRequested);
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(folder.path() / "config" / "default0.psf", onDisk));
    EXPECT_EQ(onDisk.settingValue(PS_MotionWakeup), u"0");
}

TEST_F(WindowShell, NothingOnTheWayOutWaitsForTheUser) {
    // A save that fails as the program ends is said on standard error and to the desktop: a
    // notice would keep the program running behind it, with nobody to close it.
    struct Way {
        const char* name;
        std::function<void()> leave;
        int lastWords; // desktop notifications: the failed save, and why the program ends
    };
    const Way ways[] = {
        {"a signal (what SIGTERM, SIGINT and SIGHUP call)", [this] { window->EndProgram(); }, 1},
        {"the close button without a tray", [this] { ClickDesign(1099, 19); }, 1},
        {"the mouse unplugged", [this] { mouse.unplug(MouseUnit::Wired); }, 2},
    };
    const auto config = folder / "config" / "config.ini";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Start();
        window->onEndProgram = [] {};
        notices.clear(); // a later row starts without config.ini: the repairs are said first
        std::filesystem::remove(config);
        std::filesystem::create_directory(config); // nothing can be written there now
        ClickDesign(57, 665);                      // a change waiting for its save
        Settle();
        const int notifications = window->desktopNotifications;
        testing::internal::CaptureStderr();
        way.leave();
        Settle();
        window->Shutdown(); // what follows the end of the event loop tries once more
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(window->quitRequested);
        EXPECT_TRUE(notices.empty()) << notices.front().toStdString();
        EXPECT_NE(said.find("config.ini: " + std::string(std::strerror(EISDIR))), std::string::npos)
            << said;
        // Once each, not per attempt.
        EXPECT_EQ(window->desktopNotifications, notifications + way.lastWords);
        window.reset();
        ResetUiGlobals();
        std::filesystem::remove(config);
        if (mouse.plugged(MouseUnit::Wired)) {
            mouse.unplug(MouseUnit::Wired);
        }
        notices.clear();
    }
}

TEST_F(WindowShell, ManyRefusedReportsAreOneNoticePerApply) {
    Start();
    // The real notice, modal as the user gets it; the user reads each one and closes it.
    window->noticePresenter = nullptr;
    std::vector<QString> shown;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* notice = dynamic_cast<CAttentionDlg*>(widget);
            if (notice != nullptr && notice->IsModalRunning() &&
                !notice->property("read").toBool()) {
                notice->setProperty("read", true);
                shown.push_back(notice->message());
                notice->EndDialog(IDOK);
            }
        }
    });
    reader.start(20);
    mouse.refuseWrites(40);
    ClickDesign(57, 665);
    Settle(300);
    for (int tick = 0; tick < 5; ++tick) { // status requests refused afterwards
        window->Link().setWatchdogCount(20);
        window->OnTimer(ids::TIMER_WATCHDOG);
        Settle(100);
    }
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0],
              window->Text(texts::MouseRefusedSettings) + QStringLiteral("\n(Broken pipe)"));
    EXPECT_EQ(progressShown, 0);
    ClickDesign(57, 685); // the next apply, refused again: its own notice
    Settle(300);
    EXPECT_EQ(shown.size(), 2U);
}

TEST_F(WindowShell, AFailedSaveNoticeShowsEveryFileAndItsReason) {
    Start();
    window->noticePresenter = nullptr; // the real notice
    for (const char* name : {"config.ini", "default0.psf"}) {
        const auto file = folder / "config" / name;
        std::filesystem::remove(file);
        std::filesystem::create_directory(file); // nothing can be written there now
    }
    ClickDesign(57, 665);
    Settle();
    bool seen = false;
    WhenShown<CAttentionDlg>([&seen](CAttentionDlg& notice) {
        seen = true;
        const QString reason = QString::fromLocal8Bit(std::strerror(EISDIR));
        for (const char* name : {"config.ini", "default0.psf"}) {
            EXPECT_TRUE(notice.message().contains(QString::fromLatin1(name) + " (" + reason + ")"))
                << notice.message().toStdString();
        }
        // Every line as it is drawn lies inside the text box, and the button under it.
        const auto* text = notice.Find<CStaticText>(2013);
        ASSERT_NE(text, nullptr);
        const QRect drawn =
            QFontMetrics(text->font)
                .boundingRect(toQRect(text->rect),
                              Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
                              text->caption);
        EXPECT_GE(drawn.top(), text->rect.top);
        EXPECT_LE(drawn.bottom(), text->rect.bottom);
        const Rect button = notice.FindControl(2010)->rect;
        EXPECT_GE(button.top, text->rect.bottom);
        EXPECT_LE(button.bottom, notice.height());
        notice.EndDialog(IDOK);
    });
    window->OnTimer(ids::TIMER_SAVE);
    EXPECT_TRUE(seen);
    // Notices of up to three lines keep the design's size.
    for (int number : {151, 401}) {
        CAttentionDlg notice(QString(), window->Text(number), nullptr, window->Texts());
        EXPECT_EQ(notice.extraHeight(), 0) << number;
    }
}

TEST_F(WindowShell, TheWindowHasTheDesignsSizeOnly) {
    for (const float scale : {1.0F, 2.0F}) {
        window.reset();
        ResetUiGlobals();
        Start({MouseUnit::Wired}, scale);
        const QSize design(scaled(1127, scale), scaled(740, scale));
        EXPECT_EQ(window->size(), design) << scale;
        // Minimum and maximum are the size: a window manager offers no maximise or resize.
        EXPECT_EQ(window->minimumSize(), design) << scale;
        EXPECT_EQ(window->maximumSize(), design) << scale;
    }
}

TEST_F(WindowShell, TheBatteryGaugeFillsInTheColourItsLegendGivesTheLevel) {
    for (const float scale : {1.0F, 2.0F}) {
        window.reset();
        ResetUiGlobals();
        Start({MouseUnit::Wired}, scale);
        // The level as the mouse reports it, and the legend's line: 0 full, 1 half, 2 low.
        const std::pair<int, int> levels[] = {{100, 0}, {61, 0}, {60, 1}, {21, 1},
                                              {20, 2},  {10, 2}, {1, 2}};
        for (const auto& [level, line] : levels) {
            mouse.setBattery(static_cast<uint8_t>(level), 0);
            window->Link().setWatchdogCount(20); // the next tick asks the mouse
            window->OnTimer(ids::TIMER_WATCHDOG);
            Settle();
            window->OnTimer(ids::TIMER_WATCHDOG); // and this one shows the answer
            const QImage shot = window->RenderToImage();
            auto at = [&](int x, int y) {
                return shot.pixelColor(scaled(x, scale), scaled(y, scale));
            };
            const int dotTops[] = {446, 467, 489};
            EXPECT_EQ(at(95, 494), at(169, dotTops[line] + 4)) << level << "% at scale " << scale;
        }
    }
}

TEST_F(WindowShell, TheBatteryGaugeRepaintsOnlyWhatChanges) {
    Start();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    window->installEventFilter(&counter);
    const struct {
        int level, state, step;
        bool repaints;
    } ticks[] = {
        {50, 0, 25, true}, {50, 0, 26, false}, {50, 0, 27, false},
        {49, 0, 28, true}, {49, 1, 30, true},  {49, 1, 30, false},
        {49, 1, 35, true}, {100, 2, 40, true}, {100, 2, 45, false},
    };
    for (const auto& tick : ticks) {
        QCoreApplication::processEvents();
        counter.paints = 0;
        window->batteryDisplay(tick.level, tick.state, tick.step);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, tick.repaints)
            << tick.level << " " << tick.state << " " << tick.step;
    }
    window->removeEventFilter(&counter);
}

// Hidden in the notification area, the window costs nothing while the mouse's state is steady:
// of its timers only the mouse's own watchdog runs, no other timer of the window is active, and
// nothing is painted even while the gauge animates a charge; shown again, it paints the gauge
// as it is now.
TEST_F(WindowShell, HiddenInTheTrayOnlyTheMousesWatchdogRunsAndNothingPaints) {
    withTray = true;
    Start();
    // The start's one-off work: the save its apply scheduled, the check for a missing mouse.
    window->OnTimer(ids::TIMER_SAVE);
    window->OnTimer(ids::TIMER_NO_MOUSE);
    Settle();
    ClickDesign(1099, 19); // the close button: into the tray
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isHidden());
    EXPECT_EQ(window->RunningTimers(), std::vector<int>{ids::TIMER_WATCHDOG});
    for (const QTimer* timer : window->findChildren<QTimer*>()) {
        EXPECT_FALSE(timer->isActive()) << timer->metaObject()->className();
    }

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints +=
                event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest ? 1 : 0;
            return false;
        }
    } counter;
    window->installEventFilter(&counter);
    for (int step : {25, 50, 75, 100, 25, 50}) {
        window->batteryDisplay(60, 1, step); // charging: every step changes the gauge
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);

    window->ShowMainWindow();
    QCoreApplication::processEvents();
    const auto* gauge = window->Find<CBattery>(ids::BatteryGauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->batteryMode, 1);
    EXPECT_EQ(gauge->chargeLevel, 50);
    window->removeEventFilter(&counter);
}

TEST_F(WindowShell, ARepairAtStartNamesTheProfileAsTheBarDoes) {
    PrepareFiles([](SettingsStore&) {});
    test::writeBytes(folder / "config" / "default0.psf", "garbage");
    Start();
    ASSERT_EQ(notices.size(), 1U);
    const std::string said = notices[0].toStdString();
    EXPECT_NE(said.find("profile 1: " + (folder / "config" / "default0.psf").string() +
                        " could not be read"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("profile 0"), std::string::npos) << said;
    EXPECT_EQ(window->Text(texts::ProfileOne).toStdString(), "Profile 1"); // what the bar calls it
}
