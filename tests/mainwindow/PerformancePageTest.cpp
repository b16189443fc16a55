// The performance and power controls as the user drives them: the polling dial (with the
// accordion that shows it), the power dial and the two options, the values carried for the hidden
// sections, the battery display and the desktop's mouse settings.
#include "mainwindow/PerformancePage.h"
#include "WindowFixture.h"
#include "dialogs/CProgressBarDlg.h"
#include "mainwindow/WindowIds.h"
#include "settings/TextNames.h"
#include "ui/CCheckButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CPowerManageButton.h"
#include "ui/CSliderControl.h"

using namespace varlo;

namespace {

class PerformancePageTest : public varlo::test::WindowFixture {
protected:
    void OpenPolling() {
        const Rect header = window->FindControl(ids::PollingHeader)->rect;
        Click(header.left + 20, (header.top + header.bottom) / 2);
        ASSERT_TRUE(window->SectionOpen(ids::PollingHeader));
    }
    void ClickInPolling(int x, int y) {
        const Point origin = window->SectionOrigin(ids::PollingHeader);
        ClickDesign(origin.x + x, origin.y + y);
    }
    QString Caption(int id) { return window->Find<CStaticText>(id)->caption; }
    // A point of the power dial that is its sector `sector` (0 for one minute).
    Point PowerSector(int sector) {
        const auto* dial = window->Find<CPowerManageButton>(ids::PowerDial);
        for (int y = dial->rect.top; y < dial->rect.bottom; ++y) {
            for (int x = dial->rect.left; x < dial->rect.right; ++x) {
                if (dial->SectorAt(x, y) == sector) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "no sector " << sector;
        return {0, 0};
    }
    // A click as the window system delivers it: through Qt's own event handling, which drops
    // the input of a window that a modal one blocks.
    void ClickThroughTheWindowSystem(Point pixel) {
        QWindow* handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
        const QPoint at(pixel.x, pixel.y);
        QTest::mouseMove(handle, at);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    }
    static CProgressBarDlg* ShownProgress() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* progress = dynamic_cast<CProgressBarDlg*>(widget);
                progress != nullptr && progress->isVisible()) {
                return progress;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(PerformancePageTest, ThePollingDialStoresTheRateAndShowsOnlyItsCaption) {
    Start();
    OpenPolling();
    // Opening Polling under open DPI and Lighting sections closes Lighting.
    EXPECT_FALSE(window->SectionOpen(ids::LightingHeader));
    struct Row {
        Point at;
        int index;
        const char16_t* name;
        uint8_t interval;
    };
    const Row rows[] = {{{95, 128}, 1, u"250HZ", 4},
                        {{167, 56}, 3, u"1000HZ", 1},
                        {{95, 56}, 0, u"125HZ", 8},
                        {{167, 128}, 2, u"500HZ", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        Mark();
        ClickInPolling(row.at.x, row.at.y);
        Settle();
        EXPECT_EQ(Profile().pollingRate,
                  (std::array<uint8_t, 3>{static_cast<uint8_t>(row.index), 0, 0}));
        EXPECT_EQ(Profile().pollingRateName, row.name);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(window->FindControl(ids::FirstRateCaption + k)->isLive(), k == row.index)
                << k;
        }
        EXPECT_EQ(Commands(), (std::vector<Sent1>{{0x07, {row.interval}}}));
    }
    // Closing the section hides the dial; a click where it was changes nothing.
    const Rect header = window->FindControl(ids::PollingHeader)->rect;
    Click(header.left + 20, (header.top + header.bottom) / 2);
    Mark();
    ClickInPolling(95, 128);
    Settle();
    EXPECT_EQ(Profile().pollingRate[0], 2);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(PerformancePageTest, ThePowerDialAndTheOptionsSendTheirOwnGroups) {
    Start();
    auto* dial = window->Find<CPowerManageButton>(ids::PowerDial);
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(dial->level, 8);
    Point eightMinutes{-1, -1};
    for (int y = dial->rect.top; y < dial->rect.bottom && eightMinutes.x < 0; ++y) {
        for (int x = dial->rect.left; x < dial->rect.right; ++x) {
            if (dial->SectorAt(x, y) == 7) {
                eightMinutes = {x, y};
                break;
            }
        }
    }
    ASSERT_GE(eightMinutes.x, 0);
    const uint8_t movingLight =
        static_cast<uint8_t>(Profile().settingNumber(PS_MoveLightingOnOffMode));
    Mark();
    Click(eightMinutes.x, eightMinutes.y);
    Settle();
    EXPECT_EQ(Profile().settingValue(PS_PowerDownTime), u"8");
    EXPECT_EQ(Caption(ids::PowerCaption),
              window->Text(texts::SleepAfter) + QStringLiteral("8") + window->Text(texts::Minutes));
    EXPECT_EQ(Commands(), (std::vector<Sent1>{{0x0B, {8, movingLight}}}));
    // The power dial's middle and the corners of its rectangle are no sector: nothing changes.
    Click(dial->rect.left + 1, dial->rect.bottom - 2);
    Settle();
    EXPECT_TRUE(Commands().empty());

    ClickDesign(57, 665); // lighting while moving
    Settle();
    EXPECT_EQ(Commands(), (std::vector<Sent1>{{0x0B, {8, static_cast<uint8_t>(!movingLight)}}}));
    ClickDesign(57, 685); // motion wake-up
    Settle();
    EXPECT_EQ(Commands(), (std::vector<Sent1>{{0x0C, {0}}}));
    EXPECT_EQ(window->Find<CCheckButton>(ids::MotionWakeCheck)->checked, 0);
}

TEST_F(PerformancePageTest, HiddenSectionsCarryTheirValuesSoundly) {
    PrepareFiles([](SettingsStore& store) {
        ProfileRecord& p = store.profiles[0];
        p.setSettingValue(PS_KeyDebounce, u"13");
        p.setSettingValue(PS_LiftDetectionHeight, u"0");
        p.setSettingValue(PS_PointerSpeed, u"20");
        p.setSettingValue(PS_ScrollWheelPageEnable, u"1");
        p.setSettingValue(PS_ScrollWheelSpeed, u"4");
    });
    Start();
    EXPECT_EQ(window->Find<CSliderControl>(ids::DebounceSlider)->position, 6);
    EXPECT_EQ(Caption(ids::DebounceValue), QStringLiteral("12ms"));
    EXPECT_EQ(window->Find<CSliderControl>(ids::PointerSpeedSlider)->position, 10);
    EXPECT_NE(window->FindControl(ids::WheelSpeedSlider)->disabled, 0);
    Mark();
    ClickDesign(886 + 36 * 5, 241); // level 6 off: a change that collects every page
    Settle();
    EXPECT_EQ(Profile().settingValue(PS_KeyDebounce), u"12");
    EXPECT_EQ(Profile().settingValue(PS_LiftDetectionHeight), u"2");
    EXPECT_EQ(Profile().settingValue(PS_PointerSpeed), u"10");
    EXPECT_EQ(Profile().settingValue(PS_ScrollWheelPageEnable), u"1");
    EXPECT_EQ(Profile().settingValue(PS_TiltSpeed), u"4"); // from the wheel slider
    // The stored 13 reached the mouse as 12 from the start ("0" and "2" both send lift-off 2),
    // so the corrected text sends nothing new.
    const auto sent = Commands();
    EXPECT_TRUE(
        std::none_of(sent.begin(), sent.end(), [](const Sent1& c) { return c.command == 0x0A; }));
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).debounce, 12);
}

// A profile file with values the mouse does not take: the controls show what the mouse gets,
// and the start's notice names each value once.
TEST_F(PerformancePageTest, OutOfRangeStoredValuesShowAsTheMouseGetsThem) {
    PrepareFiles([](SettingsStore& store) {
        ProfileRecord& p = store.profiles[0];
        p.setSettingValue(PS_PowerDownTime, u"999999");
        p.setSettingValue(PS_KeyDebounce, u"255");
        p.setSettingValue(PS_MotionWakeup, u"9");
        p.setSettingValue(PS_MoveLightingOnOffMode, u"0");
    });
    Start();
    Settle();
    EXPECT_EQ(window->Find<CPowerManageButton>(ids::PowerDial)->level, 10);
    EXPECT_EQ(Caption(ids::PowerCaption), window->Text(texts::SleepAfter) + QStringLiteral("10") +
                                              window->Text(texts::Minutes));
    EXPECT_EQ(window->Find<CSliderControl>(ids::DebounceSlider)->position, 15);
    EXPECT_EQ(window->Find<CCheckButton>(ids::MotionWakeCheck)->checked, 1);
    // Lighting while moving goes out with the power time: the one the dial shows.
    Mark();
    ClickDesign(57, 665);
    Settle();
    EXPECT_EQ(Commands(), (std::vector<Sent1>{{0x0B, {10, 1}}}));
    ASSERT_EQ(notices.size(), 1U);
    for (const char* said : {"PowerDownTime=999999 is not 1 to 10; the mouse gets 10",
                             "KeyDebounce=255 is not 0 to 30 in steps of 2; the mouse gets 30",
                             "MotionWakeup=9 is not 0 to 1; the mouse gets 1"}) {
        EXPECT_EQ(notices[0].count(QString::fromUtf8(said)), 1) << notices[0].toStdString();
    }
    // The profile keeps the file's text until a control changes it.
    EXPECT_EQ(Profile().settingValue(PS_PowerDownTime), u"999999");
}

TEST_F(PerformancePageTest, TheBatteryShowsEveryTickAndTheDesktopSettingsOpen) {
    Start();
    // The status is read every 21st tick; every tick shows what was read last.
    auto readBattery = [this](int level, int charge) {
        mouse.setBattery(level, charge);
        window->Link().setWatchdogCount(20);
        window->OnTimer(ids::TIMER_WATCHDOG);
        Settle();
        window->OnTimer(ids::TIMER_WATCHDOG);
    };
    readBattery(120, 0);
    EXPECT_EQ(Caption(ids::BatteryText), QStringLiteral("0%"));
    readBattery(64, 1); // charging: no number
    EXPECT_FALSE(window->FindControl(ids::BatteryText)->isLive());
    readBattery(64, 0);
    EXPECT_TRUE(window->FindControl(ids::BatteryText)->isLive());
    EXPECT_EQ(Caption(ids::BatteryText), QStringLiteral("64%"));

    int opened = 0;
    bool succeeds = true;
    window->Performance().openMouseSettings = [&](QString* tried) {
        ++opened;
        *tried = QStringLiteral("gnome-control-center mouse");
        return succeeds;
    };
    const Rect header = window->FindControl(ids::PointerHeader)->rect;
    Click(header.left + 20, (header.top + header.bottom) / 2);
    const Point origin = window->SectionOrigin(ids::PointerHeader);
    ClickDesign(origin.x + 120, origin.y + 50);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(notices.empty());
    succeeds = false;
    ClickDesign(origin.x + 120, origin.y + 50);
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("gnome-control-center mouse")));
}

TEST_F(PerformancePageTest, AClickWhileTheProgressShowsTakesEffect) {
    struct Case {
        const char* name;
        std::function<Point()> where; // in pixels
        std::function<void()> check;
    };
    int ended = 0;
    const Case cases[] = {
        {"the motion wake-up check box",
         [] {
             const float s = ui().uiScale;
             return Point{scaled(57, s), scaled(685, s)};
         },
         [this] {
             EXPECT_EQ(Profile().settingValue(PS_MotionWakeup), u"0");
             EXPECT_EQ(window->Find<CCheckButton>(ids::MotionWakeCheck)->checked, 0);
             EXPECT_EQ(Commands(), (std::vector<Sent1>{{0x0C, {0}}}));
             window->OnTimer(ids::TIMER_SAVE);
             SettingsStore saved;
             saved.dataFolder = folder.path();
             ASSERT_TRUE(LoadConfiguration(saved).configValid);
             ASSERT_TRUE(LoadProfileFile(saved, 0));
             EXPECT_EQ(saved.profiles[0].settingValue(PS_MotionWakeup), u"0");
         }},
        {"the close button (no notification area: it ends the program)",
         [this] {
             const Rect r = window->FindControl(ids::CloseButton)->rect;
             return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
         },
         [&ended] { EXPECT_EQ(ended, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareFiles([](SettingsStore& store) {
            store.profiles[0].setMotionWakeup(1);
            store.profiles[0].setPowerDownTime(3);
        });
        Start();
        window->progressPresenter = nullptr; // the real progress dialog
        window->onEndProgram = [&ended] { ++ended; };
        ended = 0;
        // The click comes as soon as the progress shows after the power dial moved (from a
        // timer: a modal progress would run its own loop meanwhile).
        int progressAtClick = -1;
        QPointer<CProgressBarDlg> shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CProgressBarDlg* progress = ShownProgress();
            if (progress == nullptr || progressAtClick >= 0) {
                return;
            }
            poll.stop();
            progressAtClick = progress->progress();
            shown = progress;
            (void)window->RenderToImage(); // the sections placed, as the screen shows them
            Mark();
            ClickThroughTheWindowSystem(c.where());
        });
        poll.start(2);
        Click(PowerSector(7).x, PowerSector(7).y);
        QElapsedTimer waited;
        waited.start();
        while (progressAtClick < 0 && waited.elapsed() < 5000) {
            QTest::qWait(5);
        }
        ASSERT_GE(progressAtClick, 0) << "no progress after the change";
        EXPECT_LT(progressAtClick, 100); // it was still filling
        // Keys keep going to the window while the progress shows.
        QTest::qWait(20);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
        EXPECT_FALSE(shown->hasFocus());
        Settle();
        c.check();
        // The progress goes by itself.
        waited.restart();
        while (ShownProgress() != nullptr && waited.elapsed() < 5000) {
            QTest::qWait(10);
        }
        EXPECT_EQ(ShownProgress(), nullptr);
        window.reset();
        ResetUiGlobals();
        mouse.unplug(MouseUnit::Wired);
    }
}

TEST_F(PerformancePageTest, ThePowerDialShowsAndChoosesEveryMinuteTheMouseTakes) {
    PrepareFiles([](SettingsStore& store) { store.profiles[0].setPowerDownTime(1); });
    Start();
    auto* dial = window->Find<CPowerManageButton>(ids::PowerDial);
    ASSERT_NE(dial, nullptr);
    const auto movingLight =
        static_cast<uint8_t>(Profile().settingNumber(PS_MoveLightingOnOffMode));
    auto drawn = [&] {
        (void)window->RenderToImage();
        const ImagePtr& image = dial->levelImages.at(static_cast<size_t>(dial->level)).get();
        return image != nullptr && !image->isNull();
    };
    // One minute, from the file: the dial shows it.
    EXPECT_EQ(dial->level, 1);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(Caption(ids::PowerCaption),
              window->Text(texts::SleepAfter) + QStringLiteral("1") + window->Text(texts::Minutes));
    for (int minutes : {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}) {
        SCOPED_TRACE(minutes);
        Mark();
        const Point at = PowerSector(minutes - 1);
        Click(at.x, at.y);
        Settle();
        EXPECT_EQ(Profile().settingNumber(PS_PowerDownTime), minutes);
        EXPECT_EQ(Commands(),
                  (std::vector<Sent1>{{0x0B, {static_cast<uint8_t>(minutes), movingLight}}}));
        EXPECT_EQ(dial->level, minutes);
        EXPECT_TRUE(drawn());
    }
}
