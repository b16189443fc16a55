#include "DeviceFixture.h"

using namespace varlo;

using DeviceFaults = varlo::test::DeviceFixture;

namespace {
void applyEverything(DeviceLink& link) {
    link.ForgetDeviceImage();
    for (ReportGroup group :
         {ReportGroup::Buttons, ReportGroup::Main, ReportGroup::Power, ReportGroup::MotionWake}) {
        link.ScheduleApply(group);
    }
}

// What the mouse should hold for the profile, as its firmware keeps it.
void expectInLine(const VirtualFirmware& firmware, const ProfileRecord& profile) {
    for (int slot = 0; slot < 8; ++slot) {
        const FunctionCode& code =
            profile.buttons[static_cast<size_t>(DefaultMouse().buttonOfDeviceSlot(slot))].code;
        EXPECT_EQ(firmware.buttons[static_cast<size_t>(slot)],
                  (std::array<uint8_t, 3>{code.kind, code.param1, code.param2}))
            << "slot " << slot;
    }
    EXPECT_EQ(firmware.power[0], profile.settingNumber(PS_PowerDownTime));
    EXPECT_EQ(firmware.debounce, profile.settingNumber(PS_KeyDebounce));
}
} // namespace

TEST_F(DeviceFaults, UnplugDuringAnApplyEndsTheConnectionAndTheNextOneCatchesUp) {
    startWith({MouseUnit::Wired});
    mouse.unplugAfterReports(MouseUnit::Wired, 3);
    active().buttons[1].code = {0x10, 0x04, 0x00};
    active().setKeyDebounce(4);
    applyEverything(link());
    session->settle();
    EXPECT_FALSE(mouse.plugged(MouseUnit::Wired));
    EXPECT_FALSE(link().connected());
    EXPECT_EQ(session->connectionLosses, 1);
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).debounce, 12); // never arrived

    mouse.plug(MouseUnit::Wired);
    session->settle();
    EXPECT_TRUE(link().connected());
    EXPECT_GE(session->statusReads, 2); // the new connection reads the status again
    expectInLine(mouse.firmware(MouseUnit::Wired), active());
}

TEST_F(DeviceFaults, AMouseThatComesBackGetsTheWholeActiveProfile) {
    // The cable is pulled, and the mouse comes back through its receiver, which holds its own
    // (factory) settings: a diff against what the cable last took would send nothing.
    startWith({MouseUnit::Wired});
    active().buttons[2].code = {0x10, 0x08, 0x00};
    active().setKeyDebounce(6);
    active().setPowerDownTime(7);
    applyEverything(link());
    session->settle();
    expectInLine(mouse.firmware(MouseUnit::Wired), active());
    mouse.unplug(MouseUnit::Wired);
    session->settle();
    ASSERT_EQ(session->connectionLosses, 1);
    mark();
    mouse.plug(MouseUnit::Receiver);
    session->settle();
    EXPECT_TRUE(link().connected());
    expectInLine(mouse.firmware(MouseUnit::Receiver), active());
    for (const auto& entry : traceSinceMark()) {
        EXPECT_EQ(entry.unit, MouseUnit::Receiver);
    }
    // Once in line, a scan of the same connection sends only what differs: nothing.
    mark();
    link().ScanDevices();
    session->settle();
    EXPECT_TRUE(sent().empty());
}

TEST_F(DeviceFaults, RefusedWritesAreSentAgainByTheNextApply) {
    startWith({MouseUnit::Wired});
    mouse.refuseWrites(2);
    active().buttons[0].code = {0x10, 0x01, 0x00};
    active().buttons[5].code = {0x40, 0x02, 0x00};
    active().setPowerDownTime(9);
    link().ScheduleApply(ReportGroup::Buttons);
    link().ScheduleApply(ReportGroup::Power);
    session->settle();
    EXPECT_NE(mouse.firmware(MouseUnit::Wired).power[0], 9);
    // The next change (or scan) sends everything, not only the new difference.
    active().setMotionWakeup(0);
    link().ScheduleApply(ReportGroup::MotionWake);
    session->settle();
    expectInLine(mouse.firmware(MouseUnit::Wired), active());
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).motionWake, 0);
}

TEST_F(DeviceFaults, FailedReadsEndTheReaderAndTheWatchdogRestartsIt) {
    startWith({MouseUnit::Wired});
    waitForReader(MouseUnit::Wired);
    mouse.failReads(true);
    ASSERT_TRUE(
        session->waitFor([&] { return !link().wiredReaderRunning(); }, std::chrono::seconds(5)));
    mouse.failReads(false);
    for (int tick = 0; tick <= 21 && !link().wiredReaderRunning(); ++tick) {
        session->tick();
    }
    EXPECT_TRUE(link().wiredReaderRunning());
    waitForReader(MouseUnit::Wired);
    mouse.pressDpiButton(MouseUnit::Wired, 2, 8);
    EXPECT_TRUE(session->waitFor([&] { return session->osdShown == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(active().pollingRateName, u"125Hz");
}

// A reader whose reads failed for a moment restarts at its own end, with no watchdog tick: the
// mouse's next press is not lost until the status is read again.
TEST_F(DeviceFaults, AReaderThatEndsIsRestartedByItsOwnEnd) {
    startWith({MouseUnit::Wired});
    waitForReader(MouseUnit::Wired);
    mouse.failReads(true);
    // The reader gives up; its end waits for the link, which by then reads fine again.
    ASSERT_TRUE(session->queue().waitForPosted(std::chrono::seconds(5)));
    mouse.failReads(false);
    EXPECT_TRUE(session->waitFor(
        [&] { return link().wiredReaderRunning() && mouse.inputReaders(MouseUnit::Wired) > 0; },
        std::chrono::seconds(5)));
    mouse.pressDpiButton(MouseUnit::Wired, 2, 8);
    EXPECT_TRUE(session->waitFor([&] { return session->osdShown == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(active().pollingRateName, u"125Hz");
}

TEST_F(DeviceFaults, GarbagePushesChangeNothing) {
    startWith({MouseUnit::Wired});
    waitForReader(MouseUnit::Wired);
    const ProfileRecord before = active();
    mouse.pushRaw(MouseUnit::Wired, {});
    mouse.pushRaw(MouseUnit::Wired, {0x05});
    mouse.pushRaw(MouseUnit::Wired, std::vector<uint8_t>(64, 0xFF));
    mouse.pushRaw(MouseUnit::Wired, {0x05, 0x06, 0x00, 0x02});
    mouse.pressDpiButton(MouseUnit::Wired, 0, 4); // level 0: no level the mouse has
    ASSERT_TRUE(session->waitFor([&] { return session->osdShown == 1; }, std::chrono::seconds(5)));
    // Stored as the nearest level it can hold, said, and sent so that the mouse plays it.
    EXPECT_EQ(active().dpi.currentDpiLevel, 0);
    EXPECT_EQ(active().pollingRateName, u"250Hz");
    EXPECT_EQ(active().buttons, before.buttons);
    EXPECT_EQ(store.notices, (std::vector<std::string>{"The mouse reported DPI level 0, which "
                                                       "it cannot hold; it is set to level 1."}));
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).dpi[0] >> 4, 1);
}

TEST_F(DeviceFaults, AThousandPlugCyclesLeaveNothingBehind) {
    startWith({MouseUnit::Wired});
    for (int cycle = 0; cycle < 1000; ++cycle) {
        mouse.unplug(MouseUnit::Wired);
        session->settle();
        ASSERT_FALSE(link().connected()) << cycle;
        mouse.plug(MouseUnit::Wired);
        session->settle();
        ASSERT_TRUE(link().connected()) << cycle;
    }
    EXPECT_EQ(session->connectionLosses, 1000);
    active().buttons[1].code = {0x10, 0x08, 0x00};
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    expectInLine(mouse.firmware(MouseUnit::Wired), active());
    mouse.unplug(MouseUnit::Wired);
    session->settle();
    ASSERT_TRUE(
        session->waitFor([&] { return mouse.openHandles() == 0; }, std::chrono::seconds(5)));
}
