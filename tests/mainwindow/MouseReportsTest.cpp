// What the mouse reports by itself reaches the window, the files and, where it must, the mouse
// again: a sensor a later status poll finds, the level and rate its own button chose (kept when
// the program ends right after), and a level it cannot hold.
#include "WindowFixture.h"
#include "mainwindow/WindowIds.h"

namespace varlo::test {
namespace {

class MouseReportsTest : public WindowFixture {
protected:
    // The watchdog's tick that asks for the status (every 21st).
    void PollStatus() {
        window->Link().setWatchdogCount(20);
        window->OnTimer(ids::TIMER_WATCHDOG);
        Settle(100);
    }
    // A press of the mouse's DPI button, handled by the window.
    void PressDpiButton(uint8_t level, uint8_t rateCode) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return mouse.inputReaders(MouseUnit::Wired) > 0; }));
        const int before = pushes;
        mouse.pressDpiButton(MouseUnit::Wired, level, rateCode);
        ASSERT_TRUE(QTest::qWaitFor([this, before] { return pushes > before; }, 5000));
    }
    void StartCountingPushes() {
        Start();
        window->afterPush = [this] { ++pushes; };
    }
    std::vector<uint8_t> CommandBytes() {
        std::vector<uint8_t> bytes;
        for (const Sent1& report : Commands()) {
            bytes.push_back(report.command);
        }
        return bytes;
    }
    int pushes = 0;
};

TEST_F(MouseReportsTest, ASensorALaterPollFindsGetsItsDpiStepsOnTheMouse) {
    mouse.setNotReadyAnswers(2); // the first connection learns nothing
    mouse.setSensorCode(0x12);
    StartCountingPushes();
    ASSERT_EQ(window->Store().sensorId, 0x3335);
    ExpectMouseInLine("before the poll");
    Mark();
    PollStatus();
    ASSERT_EQ(window->Store().sensorId, 0x3212);
    EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_STATUS, CMD_DPI}));
    ExpectMouseInLine("after the poll");
    Mark();
    Restart();
    EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_STATUS}));
    ExpectMouseInLine("after a restart");
}

TEST_F(MouseReportsTest, APushIsSavedWhenTheProgramEndsRightAfterIt) {
    StartCountingPushes();
    window->onEndProgram = [] {};
    window->OnTimer(ids::TIMER_SAVE); // the start's own delayed save is long done
    Mark();
    PressDpiButton(4, 4);                // level 4, 250 Hz
    EXPECT_TRUE(CommandBytes().empty()); // nothing goes back: the mouse chose it
    window->EndProgram();                // SIGTERM's way out, before any other apply
    Mark();
    Restart();
    EXPECT_EQ(Profile().dpi.currentDpiLevel, 3);
    EXPECT_EQ(Profile().pollingRateName, u"250Hz");
    EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_STATUS}));
    ExpectMouseInLine("after a restart");
    const VirtualFirmware held = mouse.firmware(MouseUnit::Wired);
    EXPECT_EQ(held.dpi[0] >> 4, 4);
    EXPECT_EQ(held.reportInterval, 4);
}

TEST_F(MouseReportsTest, ALevelTheMouseCannotHoldIsStoredAsOneItCanSaidAndSent) {
    struct Case {
        uint8_t pushed;
        int stored; // the profile's level, counted from 0
        const char* said;
    } cases[] = {
        {8, 5, "The mouse reported DPI level 8, which it cannot hold; it is set to level 6."},
        {0, 0, "The mouse reported DPI level 0, which it cannot hold; it is set to level 1."},
        {3, 2, nullptr},
    };
    StartCountingPushes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pushed);
        notices.clear();
        Mark();
        PressDpiButton(c.pushed, 2);
        Settle(100);
        EXPECT_EQ(Profile().dpi.currentDpiLevel, c.stored);
        if (c.said != nullptr) {
            EXPECT_EQ(notices, std::vector<QString>{QString::fromUtf8(c.said)});
            EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_DPI}));
        } else {
            EXPECT_TRUE(notices.empty());
            EXPECT_TRUE(CommandBytes().empty());
        }
        EXPECT_EQ(mouse.firmware(MouseUnit::Wired).dpi[0] >> 4, c.stored + 1);
        window->OnTimer(ids::TIMER_SAVE);
        ExpectMouseInLine("after the push");
    }
}

} // namespace
} // namespace varlo::test
