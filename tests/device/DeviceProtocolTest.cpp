/*
 * Drives a DeviceSession against the virtual mouse and checks what the link sends: command bytes,
 * order, sequence numbers and the virtual clock's time between reports, along with how status
 * reads, pushed reports, sensor changes, macros, factory reset and the watchdog change the store
 * and the link. Most tests plug the wired unit, call mark() so only later trace entries count,
 * change the active profile, schedule an apply, settle the session and read the trace with
 * traceSinceMark() or sent(), which share one cursor. ForgetDeviceImage makes the next apply send
 * every group, and a later scan that sends nothing shows the link's picture matches the firmware.
 */
#include "DeviceFixture.h"
#include "macros/MacroLibraryFile.h"
#include "settings/ConfigFile.h"
#include "settings/ProfileFile.h"
#include "support/MouseHolds.h"

#include <functional>
#include <mutex>
#include <set>
#include <thread>

using namespace varlo;

namespace {
// Byte 2 of a report is read as its command; at() throws on a report shorter than three bytes
// rather than reading past it.
uint8_t command(const std::vector<uint8_t>& report) {
    return report.at(2);
}
std::vector<uint8_t> commands(const std::vector<std::vector<uint8_t>>& reports) {
    std::vector<uint8_t> list;
    for (const auto& report : reports) {
        list.push_back(command(report));
    }
    return list;
}
} // namespace

using DeviceProtocol = varlo::test::DeviceFixture;

TEST_F(DeviceProtocol, FirstConnectionReadsTheStatusAndSendsNothingElse) {
    mouse.setBattery(57, 0);
    startWith({MouseUnit::Wired});
    // No mark() was set, so the trace is read from its start: the status request and its reply, 10
    // ms later on the virtual clock, are its only two entries.
    const auto entries = traceSinceMark();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].direction, '>');
    EXPECT_EQ(entries[0].bytes[2], 0x20);
    EXPECT_EQ(entries[0].bytes[4], 1); // the first sequence number
    EXPECT_EQ(entries[1].direction, '<');
    EXPECT_EQ(entries[1].ms, 10);
    EXPECT_TRUE(link().connected());
    EXPECT_TRUE(link().wiredHandleOpen());
    EXPECT_EQ(link().batteryLevel(), 57);
    // No apply ran on the first connection, so no progress was shown.
    EXPECT_EQ(session->progressShown, 0);
    EXPECT_TRUE(session->watchdogStarted);
    EXPECT_FALSE(link().firstConnectionPending());
}

TEST_F(DeviceProtocol, OneButtonChangeSendsOneReportForItsDeviceSlot) {
    startWith({MouseUnit::Wired});
    mark();
    const int64_t before = clock.nowMs();
    // Button 3 of the profile lands in device slot 4, as firmware.buttons[4] below shows.
    active().buttons[3].code = {0x10, 0x02, 0x00};
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    auto entries = traceSinceMark();
    ASSERT_EQ(entries.size(), 1U);
    // Byte 4 is the sequence number, 2 after the status request's 1, and byte 7 the device slot, 4
    // for buttons[3].
    EXPECT_EQ(std::vector<uint8_t>(entries[0].bytes.begin(), entries[0].bytes.begin() + 11),
              (std::vector<uint8_t>{0x0C, 0x01, 0x04, 0x00, 2, 0x01, 4, 4, 0x10, 0x02, 0x00}));
    EXPECT_EQ(entries[0].ms - before, 0); // slots that did not change are not waited for
    EXPECT_EQ(clock.nowMs() - before, 0); // nor is anything after the last report
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).buttons[4], (std::array<uint8_t, 3>{0x10, 2, 0}));
    EXPECT_EQ(session->progressShown, 1);

    // The next report still keeps the mouse's pause after the one before.
    active().buttons[4].code = {0x00, 0x00, 0x00};
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    entries = traceSinceMark();
    ASSERT_EQ(entries.size(), 1U);
    // buttons[4] goes to device slot 3, and although the clock did not move after the first
    // report, this one goes out 60 ms after it.
    EXPECT_EQ(entries[0].bytes[7], 3);
    EXPECT_EQ(entries[0].ms - before, 60);
}

TEST_F(DeviceProtocol, FullApplySendsEveryGroupInOrderSixtyMillisecondsApart) {
    startWith({MouseUnit::Wired});
    mark();
    // With the image forgotten every group differs, so the four applies send all sixteen reports.
    link().ForgetDeviceImage();
    for (ReportGroup group :
         {ReportGroup::Buttons, ReportGroup::Main, ReportGroup::Power, ReportGroup::MotionWake}) {
        link().ScheduleApply(group);
    }
    session->settle();
    const auto entries = traceSinceMark();
    std::vector<uint8_t> order;
    for (size_t i = 0; i < entries.size(); ++i) {
        order.push_back(entries[i].bytes[2]);
        if (i > 0) {
            EXPECT_EQ(entries[i].ms - entries[i - 1].ms, 60) << "report " << i;
        }
    }
    // Eight button reports, one per device slot, then the remaining groups in this fixed order.
    EXPECT_EQ(order, (std::vector<uint8_t>{4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 9, 10, 8, 11, 12}));
    const VirtualFirmware firmware = mouse.firmware(MouseUnit::Wired);
    EXPECT_EQ(firmware.dpi[0], 0x26);
    EXPECT_EQ(firmware.reportInterval, 2);
    EXPECT_EQ(firmware.lighting, (std::vector<uint8_t>{7, 0x22, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(firmware.power, (std::array<uint8_t, 2>{6, 1}));

    // The mouse now holds the profile: the next scan's apply sends nothing.
    link().ScanDevices();
    session->settle();
    EXPECT_TRUE(sent().empty());
}

TEST_F(DeviceProtocol, AWholeProfileSendsEveryReportThatDiffersAndOnlyTheyArePaced) {
    // A switch (or an import into the active profile) starts the apply; the images decide.
    struct Case {
        const char* name;
        std::function<void(ProfileRecord&)> edit;
        std::vector<uint8_t> commands; // either way
    };
    const Case cases[] = {
        {"power time", [](ProfileRecord& p) { p.setPowerDownTime(9); }, {11}},
        {"moving light (the power report)",
         [](ProfileRecord& p) { p.setMoveLightingOnOffMode(0); },
         {11}},
        {"motion wake-up", [](ProfileRecord& p) { p.setMotionWakeup(0); }, {12}},
        {"a button and the report rate",
         [](ProfileRecord& p) {
             p.buttons[1].code = {0x10, 0x04, 0x00};
             p.pollingRate = {0, 0, 0};
         },
         {4, 7}},
        {"the last button slot alone",
         [](ProfileRecord& p) {
             p.buttons[7].code = {0x00, 0x00, 0x00};
         },
         {4}},
        {"three button slots and the wake-up",
         [](ProfileRecord& p) {
             p.buttons[0].code = {0x10, 0x02, 0x00};
             p.buttons[1].code = {0x10, 0x01, 0x00};
             p.buttons[6].code = {0x10, 0x04, 0x00};
             p.setMotionWakeup(0);
         },
         {4, 4, 4, 12}},
        {"the lighting speed", [](ProfileRecord& p) { p.lighting.lighting1Speed[7] = 0; }, {8}},
        {"nothing", [](ProfileRecord&) {}, {}},
    };
    // Profile 1 is rebuilt each case as a copy of profile 0 plus one edit, so a switch in either
    // direction sends exactly the reports that edit touches, and the empty edit sends none.
    startWith({MouseUnit::Wired});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.profiles[1] = store.profiles[0];
        c.edit(store.profiles[1]);
        // Switching to 1 and back to 0 checks that the same commands go out each way.
        for (int profile : {1, 0}) {
            // Long after the last report: nothing of its pause is left.
            clock.advance(1000);
            mark();
            const int64_t before = clock.nowMs();
            // The current profile changes before the whole-profile apply is scheduled, so the
            // apply builds its images from the new active profile.
            store.appSettings.setCurrentProfile(profile);
            link().ScheduleWholeProfile();
            session->settle();
            const auto entries = traceSinceMark();
            std::vector<uint8_t> sentCommands;
            for (size_t i = 0; i < entries.size(); ++i) {
                sentCommands.push_back(entries[i].bytes[2]);
                // The first at once, each next one the mouse's pause after the one before.
                EXPECT_EQ(entries[i].ms - before, static_cast<int64_t>(60 * i)) << "report " << i;
            }
            EXPECT_EQ(sentCommands, c.commands) << "to profile " << profile;
            // An empty list of differences means the firmware holds the active profile after each
            // switch.
            EXPECT_EQ(test::DifferencesFrom(mouse.firmware(MouseUnit::Wired), active(), table,
                                            *library, store.texts),
                      std::vector<std::string>{})
                << "to profile " << profile;
        }
    }
}

TEST_F(DeviceProtocol, OnlyTheActiveModesValuesAreSent) {
    startWith({MouseUnit::Wired});
    mark();
    active().lighting.lighting1Speed[2] = 2; // mode 7 is active
    link().ScheduleApply(ReportGroup::Main);
    session->settle();
    // Mode 2's speed is not part of the active mode 7's image, so nothing differs and nothing is
    // sent.
    EXPECT_TRUE(sent().empty());
    active().lighting.lighting1Speed[7] = 2;
    link().ScheduleApply(ReportGroup::Main);
    session->settle();
    const auto reports = sent();
    ASSERT_EQ(reports.size(), 1U);
    // Bytes 6 to 12 carry the start of the lighting image, where mode 7's speed change shows as
    // 0x23 in place of the default 0x22.
    EXPECT_EQ(std::vector<uint8_t>(reports[0].begin() + 6, reports[0].begin() + 13),
              (std::vector<uint8_t>{5, 7, 0x23, 0x00, 0xFF, 0x00, 0x00}));
}

TEST_F(DeviceProtocol, SequenceNumbersWrapAfter255) {
    startWith({MouseUnit::Wired});
    mark();
    active().setPowerDownTime(3);
    active().setMotionWakeup(0);
    link().ScheduleApply(ReportGroup::Power);
    link().ScheduleApply(ReportGroup::MotionWake);
    session->settle();
    auto reports = sent();
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0][4], 2); // after the first status request
    // The second report carried 3, so the next number is 4.
    const uint8_t next = static_cast<uint8_t>(reports[1][4] + 1);
    EXPECT_EQ(next, 4);
    // Walk the counter to 254 with status requests, then send three reports.
    for (int i = next; i < 254; ++i) {
        link().ReadDeviceStatus();
    }
    session->settle();
    mark();
    // Forgetting the image makes the Main group send at least three reports, enough to cross the
    // wrap from 255 to 0.
    link().ForgetDeviceImage();
    link().ScheduleApply(ReportGroup::Main);
    session->settle();
    reports = sent();
    ASSERT_GE(reports.size(), 3U);
    EXPECT_EQ(reports[0][4], 254);
    EXPECT_EQ(reports[1][4], 255);
    EXPECT_EQ(reports[2][4], 0);
}

TEST_F(DeviceProtocol, StatusRetriesOnceWhenTheAnswerIsNotReady) {
    // One not-ready answer gives four entries: request, empty answer, retry with the next number,
    // real answer.
    mouse.setNotReadyAnswers(1);
    mouse.setBattery(57, 2);
    startWith({MouseUnit::Wired});
    auto entries = traceSinceMark();
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries[2].bytes[4], 2); // the retry takes the next number
    // With charge state 2, the 57 the mouse reports is shown as 100.
    EXPECT_EQ(link().batteryLevel(), 100);
    EXPECT_EQ(link().chargeState(), 2);

    // Two not-ready answers use up the single retry: four entries again, and the battery keeps 100
    // instead of taking the new 20.
    mouse.setNotReadyAnswers(2);
    mouse.setBattery(20, 0);
    link().ReadDeviceStatus();
    session->settle();
    EXPECT_EQ(traceSinceMark().size(), 4U);
    EXPECT_EQ(link().batteryLevel(), 100); // two empty answers change nothing
}

TEST_F(DeviceProtocol, AnotherSensorResetsEveryProfileAndAnUnknownOneChangesNothing) {
    // A value that the sensor reset must overwrite, in memory and on disk.
    store.profiles[3].dpi.dpiLevel[0] = 0x40;
    // Sensor code 0x12 becomes sensor id 0x3212; the new id resets every profile, rebuilds the DPI
    // table to 42 steps and saves the profile files and config.ini.
    mouse.setSensorCode(0x12);
    startWith({MouseUnit::Wired});
    EXPECT_EQ(store.sensorId, 0x3212);
    EXPECT_EQ(store.appSettings.settingValue(AS_Sensor), u"0x3212");
    EXPECT_EQ(store.appSettings.settingValue(AS_PreST), u"0xCDED");
    EXPECT_EQ(store.profiles[3].dpi.dpiLevel[0], 0x06);
    EXPECT_EQ(table.dpiStepCount, 42U);
    EXPECT_EQ(session->sensorChanges, 1);
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(folder / "config" / "default3.psf", onDisk));
    EXPECT_EQ(onDisk.dpi.dpiLevel[0], 0x06);
    EXPECT_EQ(test::readLines(folder / "config" / "config.ini")[1], "Sensor=0x3212");

    // 0x77 is not a known sensor: the link records the code, but the store, the edit below and the
    // change count stay as they were.
    mouse.setSensorCode(0x77);
    store.profiles[3].dpi.dpiLevel[0] = 0x07;
    link().ReadDeviceStatus();
    session->settle();
    EXPECT_EQ(store.sensorId, 0x3212);
    EXPECT_EQ(store.profiles[3].dpi.dpiLevel[0], 0x07);
    EXPECT_EQ(session->sensorChanges, 1);
    EXPECT_EQ(link().sensorCode(), 0x77);
}

TEST_F(DeviceProtocol, PushesAreFoldedInAndNotSentBack) {
    startWith({MouseUnit::Wired});
    waitForReader(MouseUnit::Wired);
    mark();
    // The push is folded into the active profile's level, polling rate and rate name, and the OSD
    // is shown once; the link's picture takes it too, so the scan that follows sends nothing.
    mouse.pressDpiButton(MouseUnit::Wired, 3, 2);
    ASSERT_TRUE(session->waitFor([&] { return session->osdShown == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(active().dpi.currentDpiLevel, 2);
    EXPECT_EQ(active().pollingRate, (std::array<uint8_t, 3>{2, 0, 0}));
    EXPECT_EQ(active().pollingRateName, u"500Hz");
    link().ScanDevices(); // the next apply finds nothing to send
    session->settle();
    EXPECT_TRUE(sent().empty());

    mouse.pushRaw(MouseUnit::Wired, {0x05, 0x07, 0x00, 0x08, 0x01});       // not a change report
    mouse.pushRaw(MouseUnit::Wired, {0x05, 0x06, 0x00});                   // too short
    mouse.pushRaw(MouseUnit::Wired, {0x04, 0x06, 0x00, 0x08, 0x01, 0x00}); // another report id
    // Only this well-formed push counts: the three before it are dropped, so the OSD count reaches
    // 2 and no more.
    mouse.pressDpiButton(MouseUnit::Wired, 1, 0x10);
    ASSERT_TRUE(session->waitFor([&] { return session->osdShown == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(active().dpi.currentDpiLevel, 0);
    EXPECT_EQ(active().pollingRateName, u"1000Hz");
}

TEST_F(DeviceProtocol, WiredIsPreferredAndTheReceiverTakesOver) {
    startWith({MouseUnit::Wired, MouseUnit::Receiver});
    // Both handles are open, yet every report below goes to the wired unit.
    EXPECT_TRUE(link().wiredHandleOpen());
    EXPECT_TRUE(link().receiverHandleOpen());
    active().buttons[0].code = {0x10, 0x01, 0x00};
    active().buttons[1].code = {0x10, 0x04, 0x00};
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    for (const auto& entry : mouse.trace()) {
        EXPECT_EQ(entry.unit, MouseUnit::Wired);
    }
    // Losing the wired unit while the receiver remains keeps the connection, so no loss is counted
    // and the next apply goes through the receiver.
    mouse.unplug(MouseUnit::Wired);
    session->settle();
    EXPECT_FALSE(link().wiredPresent());
    EXPECT_TRUE(link().connected());
    EXPECT_EQ(session->connectionLosses, 0);
    mark();
    active().buttons[1].code = {0x10, 0x02, 0x00};
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    const auto entries = traceSinceMark();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].unit, MouseUnit::Receiver);
    // Unplugging the receiver too ends the connection, counts one loss and makes the next
    // connection a first one again.
    mouse.unplug(MouseUnit::Receiver);
    session->settle();
    EXPECT_FALSE(link().connected());
    EXPECT_EQ(session->connectionLosses, 1);
    EXPECT_TRUE(link().firstConnectionPending());
}

TEST_F(DeviceProtocol, ForeignDevicesAreIgnored) {
    mouse.addForeignDevices();
    startWith({});
    EXPECT_FALSE(link().connected());
    // Nothing is opened or sent to foreign devices, and without a connection the watchdog does not
    // start.
    EXPECT_TRUE(mouse.trace().empty());
    EXPECT_FALSE(session->watchdogStarted);
}

TEST_F(DeviceProtocol, MacrosAreUploadedOnceAndResentWhenEdited) {
    // A macro of two key actions around a 20 ms delay is assigned to buttons[2] before start, so
    // the first full buttons apply uploads it.
    MacroItemLocation selection;
    library->AddMacroAtSelection(u"Copy", selection);
    MacroKey& macro = *library->ItemAt(selection)->macro;
    macro.InsertAction(0, makeAction(0xA2, 0, 0, 0));
    macro.InsertAction(1, makeDelay(20));
    macro.InsertAction(2, makeAction(0x43, 0, 0, 0));
    macro.MacroCommandActionNum = 2;
    active().buttons[2].code = {0x90, 0, 0};
    active().buttons[2].macroIndex = static_cast<int32_t>(macro.MacroKeyIndex);
    active().buttons[2].macro = macro; // as the button page assigns it
    startWith({MouseUnit::Wired});
    mark();
    link().ForgetDeviceImage();
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    auto reports = sent();
    // The macro report comes last, after the button reports.
    ASSERT_EQ(commands(reports).back(), 0x0E);
    const VirtualFirmware firmware = mouse.firmware(MouseUnit::Wired);
    EXPECT_EQ(firmware.macroSlots[1], (std::vector<uint8_t>{0x20, 0x14, 0x01, 0x30, 0x00, 0x06}));
    EXPECT_EQ(firmware.buttons[2], (std::array<uint8_t, 3>{0x90, 0x21, 0x01}));

    // A second apply with no edits sends nothing, the macro included.
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    EXPECT_TRUE(sent().empty());

    // After an action is added, FollowLibrary lets the next apply resend only the macro report,
    // and the macro slot grows from 6 to 9 bytes.
    macro.InsertAction(3, makeAction(0x43, 0x80, 0, 0));
    macro.MacroCommandActionNum = 3;
    EXPECT_TRUE(link().FollowLibrary());
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    reports = sent();
    EXPECT_EQ(commands(reports), (std::vector<uint8_t>{0x0E}));
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).macroSlots[1].size(), 9U);
}

TEST_F(DeviceProtocol, FactoryResetKeepsTheNameAndSendsTheCommandThenTheDefaults) {
    startWith({MouseUnit::Wired});
    mark();
    active().setProfileName(u"Mine");
    active().dpi.dpiLevel[0] = 0x30;
    // The reset command goes out first, then every report of the reset profile.
    EXPECT_TRUE(link().FactoryReset());
    session->settle();
    const auto reports = sent();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(std::vector<uint8_t>(reports[0].begin(), reports[0].begin() + 8),
              (std::vector<uint8_t>{0x0C, 0x01, 0x0F, 0x00, 2, 0x01, 1, 0xFF}));
    // What the mouse's own defaults are is not known: every report of the reset profile
    // follows, in the protocol's order.
    EXPECT_EQ(commands(reports),
              (std::vector<uint8_t>{0x0F, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 9, 10, 8, 11, 12}));
    // The name survives the reset while level 1's DPI goes from the 0x30 edit back to 0x07.
    EXPECT_EQ(active().settingValue(PS_ProfileName), u"Mine");
    EXPECT_EQ(active().dpi.dpiLevel[0], 0x07);
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).factoryResets, 1);
    EXPECT_EQ(test::DifferencesFrom(mouse.firmware(MouseUnit::Wired), active(), table, *library,
                                    store.texts),
              std::vector<std::string>{});
    EXPECT_EQ(session->progressShown, 1);
}

TEST_F(DeviceProtocol, WatchdogReadsTheStatusEveryTwentyOneTicksAndShowsTheBattery) {
    startWith({MouseUnit::Wired});
    mark();
    int shownLevel = -1;
    // Twenty-one ticks bring one status read: a request and its reply.
    for (int tick = 0; tick < 21; ++tick) {
        session->tick();
    }
    auto entries = traceSinceMark();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].bytes[2], 0x20);
    mouse.setBattery(120, 0);
    link().ReadDeviceStatus();
    session->settle();
    struct Battery : DeviceListener {};
    (void)shownLevel;
    session->tick();
    EXPECT_EQ(link().batteryLevel(), 0); // above 100 is shown as 0
}

// An owner that sleeps until the status is due ticks once for all the seconds it slept: the
// status goes out at the 21st second however the seconds come, and only then.
TEST_F(DeviceProtocol, TheStatusIsDueAtTheTwentyFirstSecondHoweverTheTicksCome) {
    const struct {
        const char* name;
        std::vector<int> seconds; // per tick
    } cases[] = {
        {"one tick a second", std::vector<int>(21, 1)},
        {"one tick for all", {21}},
        {"slept, then woken for a charge", {10, 1, 1, 9}},
        {"a long sleep counts no more than one status", {300}},
    };
    startWith({MouseUnit::Wired});
    for (const auto& c : cases) {
        // Resetting the count makes every case start 21 seconds from the next status.
        link().setWatchdogCount(0);
        EXPECT_EQ(link().ticksUntilStatus(), 21) << c.name;
        mark();
        // Every tick but the last stays short of 21 seconds and sends nothing. The last one
        // reaches or passes 21, even by 300, and sends one status, after which the count is back
        // at 21.
        for (size_t i = 0; i + 1 < c.seconds.size(); ++i) {
            link().WatchdogTick(c.seconds[i]);
            session->settle();
        }
        EXPECT_TRUE(traceSinceMark().empty()) << c.name << ": a status before its second";
        link().WatchdogTick(c.seconds.back());
        session->settle();
        const auto entries = traceSinceMark();
        ASSERT_EQ(entries.size(), 2U) << c.name; // the request and its reply
        EXPECT_EQ(entries[0].bytes[2], 0x20) << c.name;
        EXPECT_EQ(link().ticksUntilStatus(), 21) << c.name;
    }
}

namespace {
// Remembers which threads slept.
class ThreadRecordingClock : public VirtualClock {
public:
    // Records the calling thread, under the mutex since worker threads call this, before the base
    // clock sleeps.
    void sleepMs(int64_t ms) override {
        {
            std::lock_guard lock(mutex_);
            sleepers_.insert(std::this_thread::get_id());
        }
        VirtualClock::sleepMs(ms);
    }
    bool slept(std::thread::id id) {
        std::lock_guard lock(mutex_);
        return sleepers_.contains(id);
    }

private:
    std::mutex mutex_;
    std::set<std::thread::id> sleepers_;
};
} // namespace

TEST_F(DeviceProtocol, TheCallersThreadNeverWaitsForTheMouse) {
    ThreadRecordingClock recording;
    mouse.plug(MouseUnit::Wired);
    // The session is built by hand so that it uses the recording clock instead of the fixture's.
    session = std::make_unique<DeviceSession>(store, *library, table, mouse, recording);
    session->start();
    link().ForgetDeviceImage();
    link().ScheduleApply(ReportGroup::Buttons);
    link().ScheduleApply(ReportGroup::Main);
    session->settle();
    EXPECT_TRUE(link().FactoryReset());
    link().ReadDeviceStatus();
    session->settle();
    // Applies, a factory reset and a status read move the clock past a second, yet the test's own
    // thread never slept.
    EXPECT_GT(recording.nowMs(), 1000); // about a second of pauses, all on the worker
    EXPECT_FALSE(recording.slept(std::this_thread::get_id()));
    // The session, a fixture member, is destroyed here while the recording clock it uses is still
    // alive.
    session.reset();
}

// Whatever sensor the first status reports, the mouse ends up holding the active profile's DPI
// image: the apply of the first scan waits for the status and its sensor change.
class DeviceSensorChange : public varlo::test::DeviceFixture,
                           public testing::WithParamInterface<int> {};

TEST_P(DeviceSensorChange, TheMouseHoldsTheNewSensorsDpiAfterTheFirstConnection) {
    // Each parameter is the sensor code the first status will report.
    mouse.setSensorCode(static_cast<uint8_t>(GetParam()));
    startWith({MouseUnit::Wired});
    ImageBytes expected{};
    // Built after start from the active profile and the table, as the sensor change left them.
    BuildDpiImage(store.activeProfile(), table, expected);
    const auto held = mouse.firmware(MouseUnit::Wired).dpi;
    // Only the first 17 bytes of the DPI image are compared.
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + 17, expected.begin()));
    // And the link's picture of the mouse agrees, so later applies send only differences.
    const HeldBytes* believed = link().picture().held(MousePicture::Dpi);
    ASSERT_NE(believed, nullptr);
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + 17, believed->begin()));
}

INSTANTIATE_TEST_SUITE_P(SensorCodes, DeviceSensorChange,
                         testing::Values(0x04, 0x12, 0x25, 0x27, 0x35, 0x60, 0x70, 0x89, 0x95, 0x99,
                                         0x42),
                         [](const auto& testCase) {
                             // Names each instance by its code in two hex digits, so 0x42 gives
                             // Code42, which fits the 8-byte buffer with its terminator.
                             char name[8];
                             std::snprintf(name, sizeof name, "Code%02X", testCase.param);
                             return std::string(name);
                         });
