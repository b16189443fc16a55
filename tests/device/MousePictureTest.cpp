// What the link believes the mouse holds: only what the mouse took or reported counts, only the
// reports that differ from it go out (paced only between themselves), and the belief outlives
// the process, so that what the mouse refused or never got reaches it at the next start.
#include "DeviceFixture.h"
#include "support/MouseHolds.h"

using namespace varlo;

namespace {

std::vector<uint8_t> commandsOf(const std::vector<VirtualTraceEntry>& entries) {
    std::vector<uint8_t> list;
    for (const auto& entry : entries) {
        if (entry.direction == '>') {
            list.push_back(entry.bytes.at(2));
        }
    }
    return list;
}

} // namespace

TEST(MousePicture, OnlyWhatTheMouseTookIsHeld) {
    struct Step {
        const char* name;
        bool taken;
        bool last;
        bool heldAfter; // the entry is known afterwards
    };
    // A macro of three chunks: known only once its last chunk is taken.
    const Step chunks[] = {{"first chunk", true, false, false},
                           {"second chunk", true, false, false},
                           {"last chunk", true, true, true}};
    MousePicture picture;
    const size_t slot = MousePicture::MacroEntry(1);
    const uint32_t tag = picture.Sending(slot, HeldBytes(512, 7));
    ASSERT_NE(picture.expected(slot), nullptr); // on its way: not sent twice
    for (const Step& step : chunks) {
        picture.Sent(tag, step.taken, step.last);
        EXPECT_EQ(picture.held(slot) != nullptr, step.heldAfter) << step.name;
    }
    EXPECT_FALSE(picture.sending());

    // One refused chunk spoils the slot, whatever the later ones do.
    const uint32_t spoiled = picture.Sending(slot, HeldBytes(512, 8));
    picture.Sent(spoiled, false, false);
    EXPECT_EQ(picture.expected(slot), nullptr);
    picture.Sent(spoiled, true, true);
    EXPECT_EQ(picture.held(slot), nullptr);

    // A settings report: held when taken, unknown when refused, and the newest on its way is
    // what the mouse will hold.
    const uint32_t first = picture.Sending(MousePicture::Power, {6, 1});
    const uint32_t second = picture.Sending(MousePicture::Power, {9, 1});
    EXPECT_EQ(*picture.expected(MousePicture::Power), (HeldBytes{9, 1}));
    picture.Sent(first, true, true);
    EXPECT_EQ(*picture.held(MousePicture::Power), (HeldBytes{6, 1}));
    picture.Sent(second, false, true);
    EXPECT_EQ(picture.held(MousePicture::Power), nullptr);

    // Forgetting drops what is on its way too: a late answer makes nothing known.
    const uint32_t late = picture.Sending(MousePicture::Rate, {1});
    picture.ForgetAll();
    picture.Sent(late, true, true);
    EXPECT_EQ(picture.held(MousePicture::Rate), nullptr);
}

TEST(MousePicture, ItsFileReadsBackAndWhatDoesNotReadIsUnknown) {
    MousePicture picture;
    picture.Hold(MousePicture::ButtonEntry(3), {0x10, 0x08, 0x00});
    picture.Hold(MousePicture::Lighting, {5, 7, 0x22, 0x00, 0xFF, 0x00});
    HeldBytes macro(512, 0);
    macro[0] = 0x09;
    macro[3] = 1;
    macro[4] = 0x30;
    picture.Hold(MousePicture::MacroEntry(2), macro);
    EXPECT_EQ(MousePicture::FromText(picture.Text()), picture);

    const MousePicture damaged = MousePicture::FromText("button.0=1001\n"    // a byte short
                                                        "button.1=1002000\n" // odd digits
                                                        "power=0G01\n"       // not hex
                                                        "lighting=0507\n"    // length 5, one byte
                                                        "macro.16=09\n"      // no such slot
                                                        "# power=0601\n"     // a comment
                                                        "rate=01\r\n"        // kept
                                                        "motion-wakeup=00"); // kept, no newline
    for (size_t entry = 0; entry < MousePicture::kEntries; ++entry) {
        const bool kept = entry == MousePicture::Rate || entry == MousePicture::MotionWake;
        EXPECT_EQ(damaged.held(entry) != nullptr, kept) << "entry " << entry;
    }
}

using MousePictureLink = varlo::test::DeviceFixture;

TEST_F(MousePictureLink, AMacroButtonThatDidNotChangeIsNeitherSentNorWaitedFor) {
    MacroItemLocation at = MacroItemLocation::none();
    library->AddMacroAtSelection(u"Burst", at);
    MacroKey& macro = *library->ItemAt(at)->macro;
    for (uint32_t i = 0; i < 40; ++i) {
        macro.InsertAction(i, makeAction(0x41, i % 2 == 0 ? 0x00 : 0x80, 0, 0));
    }
    macro.MacroCommandActionNum = 40;
    for (ProfileRecord* profile : {&store.profiles[0], &store.profiles[1]}) {
        for (size_t button : {3, 4}) {
            profile->buttons[button] = {
                u"Macro: Burst", {0x90, 0, 0}, static_cast<int32_t>(macro.MacroKeyIndex), macro};
        }
    }
    store.profiles[1].setPowerDownTime(3);
    startWith({MouseUnit::Wired});
    link().ForgetDeviceImage();
    link().ScheduleWholeProfile();
    session->settle();
    ASSERT_EQ(mouse.firmware(MouseUnit::Wired).macroSlots[1].size(), 120U);

    clock.advance(1000);
    mark();
    const int64_t before = clock.nowMs();
    store.appSettings.setCurrentProfile(1);
    link().ScheduleWholeProfile();
    session->settle();
    const auto entries = traceSinceMark();
    EXPECT_EQ(commandsOf(entries), (std::vector<uint8_t>{0x0B}));
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].ms, before);
    EXPECT_EQ(clock.nowMs(), before); // and nothing waits after it
}

TEST_F(MousePictureLink, WhatTheMouseRefusedIsSentByTheNextStart) {
    // A second process on the same mouse: its own store, read from the files.
    struct Process {
        SettingsStore store;
        MacroLibrary library;
        DpiTable table;
        std::unique_ptr<DeviceSession> session;
    };
    auto start = [this] {
        auto process = std::make_unique<Process>();
        StartupOptions options;
        options.dataFolder = folder.path();
        options.languageSeedFolder = test::sourceResources() / "lang";
        StartupLoad(process->store, process->library, process->table, options);
        process->session = std::make_unique<DeviceSession>(process->store, process->library,
                                                           process->table, mouse, clock);
        process->session->start();
        return process;
    };
    // As varloctl does before it ends: the data folder's save, then the picture.
    auto save = [](Process& process) {
        ASSERT_TRUE(SaveSettingsFiles(process.store).saved);
        ASSERT_TRUE(process.session->link().SavePicture());
    };
    mouse.plug(MouseUnit::Wired);
    auto first = start();
    mouse.refuseWrites(1);
    first->store.activeProfile().pollingRate = {3, 0, 0};
    first->store.activeProfile().pollingRateName = u"1000HZ";
    first->session->link().ScheduleApply(ReportGroup::Main);
    first->session->settle();
    EXPECT_EQ(first->session->link().refusedReports(), 1);
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).reportInterval, 2); // still 500 Hz
    save(*first);
    first.reset();

    // What the mouse holds after a refusal is not known: the next start sends it all.
    mark();
    auto second = start();
    EXPECT_EQ(commandsOf(traceSinceMark()),
              (std::vector<uint8_t>{0x20, 4, 4, 4, 4, 4, 4, 4, 4, 5, 6, 7, 9, 10, 8, 11, 12}));
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).reportInterval, 1);
    EXPECT_EQ(test::DifferencesFrom(mouse.firmware(MouseUnit::Wired), second->store.activeProfile(),
                                    second->table, second->library, second->store.texts),
              std::vector<std::string>{});
    save(*second);
    second.reset();

    // Once it took them, a third start sends nothing but the status request.
    mark();
    auto third = start();
    EXPECT_EQ(commandsOf(traceSinceMark()), (std::vector<uint8_t>{0x20}));
}

TEST_F(MousePictureLink, AFactoryResetForgetsEveryMacroSlot) {
    MacroItemLocation at = MacroItemLocation::none();
    library->AddMacroAtSelection(u"Copy", at);
    MacroKey& macro = *library->ItemAt(at)->macro;
    macro.InsertAction(0, makeAction(0xA2, 0, 0, 0));
    macro.InsertAction(1, makeAction(0xA2, 0x80, 0, 0));
    macro.MacroCommandActionNum = 2;
    const ButtonAssignment plays{
        u"Macro: Copy", {0x90, 0, 0}, static_cast<int32_t>(macro.MacroKeyIndex), macro};
    active().buttons[3] = plays;
    startWith({MouseUnit::Wired});
    link().ForgetDeviceImage();
    link().ScheduleWholeProfile();
    session->settle();
    ASSERT_EQ(mouse.firmware(MouseUnit::Wired).macroSlots[1].size(), 6U);

    ASSERT_TRUE(link().FactoryReset());
    session->settle();
    EXPECT_TRUE(mouse.firmware(MouseUnit::Wired).macroSlots[1].empty());
    EXPECT_EQ(test::DifferencesFrom(mouse.firmware(MouseUnit::Wired), active(), table, *library,
                                    store.texts),
              std::vector<std::string>{});

    // The same macro on the same button again: its slot is empty on the mouse, so it goes out.
    active().buttons[3] = plays;
    link().ScheduleApply(ReportGroup::Buttons);
    session->settle();
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).macroSlots[1].size(), 6U);
    EXPECT_EQ(test::DifferencesFrom(mouse.firmware(MouseUnit::Wired), active(), table, *library,
                                    store.texts),
              std::vector<std::string>{});
}
