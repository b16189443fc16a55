// Profiles that follow the program in front, in the window: the programs dialog opened from a
// profile's context menu (typing, clearing, the warning for a program another profile names, a
// desktop where no window can be picked), the slots on disk; the switch a process in front makes
// (reports, the on-screen display with the name) and the return; the tray's on/off in varlo.conf.
// The X11 watch itself is driven for real under Xvfb (tests/e2e/xvfb_follow_programs.sh).
#include <QMenu>
#include <QProcess>

#include "WindowFixture.h"
#include "dialogs/CProgramsDlg.h"
#include "mainwindow/COSDDialog.h"
#include "mainwindow/ProgramFollowing.h"
#include "mainwindow/WindowIds.h"
#include "platform/EditBox.h"
#include "settings/TextNames.h"

using namespace varlo;

namespace {

class ProgramFollowingTest : public varlo::test::WindowFixture {
protected:
    void StartNamed(const std::function<void(SettingsStore&)>& more = {}) {
        PrepareFiles([&](SettingsStore& store) {
            for (int p = 0; p < 5; ++p) {
                store.profiles[static_cast<size_t>(p)].setProfileName(
                    u"P" + std::u16string(1, static_cast<char16_t>(u'0' + p)));
            }
            // Profile 2 sleeps ten minutes longer than the others: its switch is on the wire.
            store.profiles[2].setPowerDownTime(10);
            if (more) {
                more(store);
            }
        });
        Start();
    }
    // "Programs..." (the fifth action) on the profile at entry `index` of the profile menu.
    void OpenPrograms(int index) {
        ClickDesign(70, 710);
        MenuPopup* menu = PopupIn<MenuPopup>(ids::SLOT_PROFILE_MENU);
        ASSERT_NE(menu, nullptr);
        const Point at = menu->ItemCentre(index);
        menu->HandleMouseMove(at.x, at.y);
        menu->HandleRButtonUp(at.x, at.y);
        QCoreApplication::processEvents();
        Choose(PopupIn<MenuPopup>(ids::SLOT_PROFILE_ACTIONS), 4);
        Settle(200);
    }
    std::u16string SlotOnDisk(int profile, int slot) {
        return ReloadedStore().profiles[static_cast<size_t>(profile)].settingValue(PS_GameFile0 +
                                                                                   slot);
    }
    // A real process of a known program (its /proc entries are real).
    int RunProgram() {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        EXPECT_TRUE(process.waitForStarted());
        return static_cast<int>(process.processId());
    }
    ~ProgramFollowingTest() override {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
};

} // namespace

TEST_F(ProgramFollowingTest, TheDialogSetsTheSlotsAndWarnsOfAProgramTwoProfilesName) {
    StartNamed([](SettingsStore& store) {
        store.profiles[0].setSettingValue(PS_GameFile1, u"xonotic");
        store.profiles[4].setSettingValue(PS_GameFile0, u"hidden.exe"); // not shown: no warning
        store.profiles[2].setSettingValue(PS_GameFile1, u"keep.exe");
        store.profiles[2].setSettingValue(PS_GameFile2, u"gone.exe");
    });
    bool shown = false;
    WhenShown<CProgramsDlg>([&](CProgramsDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.edits[1]->text(), QStringLiteral("keep.exe"));
        EXPECT_EQ(dialog.edits[2]->text(), QStringLiteral("gone.exe"));
        // Pick a window (slot 1): this desktop (offscreen) cannot tell windows; it says so.
        ClickIn(dialog, 214, 184);
        EXPECT_EQ(dialog.note(), window->Following().UnavailableNote());
        EXPECT_FALSE(dialog.note().isEmpty());
        QTest::keyClicks(dialog.edits[0], QStringLiteral("/usr/games/XONOTIC"));
        EXPECT_EQ(dialog.note(),
                  window->Text(texts::ProgramNamedEarlier)
                      .replace(QStringLiteral("%1"), QStringLiteral("/usr/games/XONOTIC"))
                      .replace(QStringLiteral("%2"), QStringLiteral("P0")));
        QTest::keyClicks(dialog.edits[2], QStringLiteral("X"));
        EXPECT_EQ(dialog.edits[2]->text(), QStringLiteral("gone.exeX"));
        dialog.RenderToImage().save(QStringLiteral(GALLERY_DIR "/programs-dialog.png"));
        ClickIn(dialog, 318, 272); // Clear of slot 2
        EXPECT_EQ(dialog.edits[2]->text(), QString());
        dialog.edits[0]->selectAll();
        QTest::keyClicks(dialog.edits[0], QStringLiteral("hidden.exe"));
        EXPECT_EQ(dialog.note(), window->Following().UnavailableNote());
        dialog.edits[0]->selectAll();
        QTest::keyClicks(dialog.edits[0], QStringLiteral("/usr/games/XONOTIC"));
        ClickIn(dialog, 379, 342); // OK
    });
    OpenPrograms(3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(SlotOnDisk(2, 0), u"/usr/games/XONOTIC");
    EXPECT_EQ(SlotOnDisk(2, 1), u"keep.exe");
    EXPECT_EQ(SlotOnDisk(2, 2), u"");

    // Cancel changes nothing.
    WhenShown<CProgramsDlg>([&](CProgramsDlg& dialog) {
        QTest::keyClicks(dialog.edits[1], QStringLiteral("x"));
        ClickIn(dialog, 469, 342);
    });
    OpenPrograms(3);
    EXPECT_EQ(SlotOnDisk(2, 1), u"keep.exe");
}

// A program pasted with a tab or a line break would break the profile's file: OK refuses it
// with a notice naming the slot, and the dialog stays.
TEST_F(ProgramFollowingTest, ASlotHoldingAControlCharacterIsRefusedNamingTheSlot) {
    StartNamed([](SettingsStore&) {});
    std::vector<QString> said;
    WhenShown<CProgramsDlg>([&](CProgramsDlg& dialog) {
        dialog.notice = [&said](const QString& text) { said.push_back(text); };
        dialog.edits[1]->setText(QStringLiteral("game\t.exe"));
        ClickIn(dialog, 379, 342); // OK
        EXPECT_TRUE(dialog.IsModalRunning());
        dialog.edits[1]->setText(QStringLiteral("game.exe"));
        ClickIn(dialog, 379, 342);
    });
    OpenPrograms(3);
    EXPECT_EQ(said, std::vector<QString>{
                        window->Text(texts::FieldControlCharacter)
                            .replace(QStringLiteral("%1"),
                                     window->Text(texts::ProgramN)
                                         .replace(QStringLiteral("%1"), QStringLiteral("2")))});
    EXPECT_EQ(SlotOnDisk(2, 1), u"game.exe");
}

TEST_F(ProgramFollowingTest, AProgramInFrontSwitchesWithItsNameShownAndTheChoiceReturns) {
    StartNamed([](SettingsStore& store) {
        store.profiles[2].setSettingValue(PS_GameFile2, u"SLEEP");
        store.appSettings.setCurrentProfile(1);
    });
    const int pid = RunProgram();
    Mark();
    window->Following().OnActiveProcess(pid);
    Settle();
    EXPECT_EQ(window->Store().activeProfileIndex(), 2);
    bool powerSent = false;
    for (const auto& sent : Commands()) {
        powerSent = powerSent || sent.command == 0x0b;
    }
    EXPECT_TRUE(powerSent) << "profile 2's power time did not reach the mouse";
    ASSERT_NE(window->Osd(), nullptr);
    EXPECT_TRUE(window->Osd()->showsName());
    EXPECT_EQ(window->Osd()->line2, QStringLiteral("P2"));
    window->Osd()->Render().save(QStringLiteral(GALLERY_DIR "/osd-profile-name.png"));

    window->Following().OnActiveProcess(0); // no window in front
    Settle();
    EXPECT_EQ(window->Store().activeProfileIndex(), 1);
    EXPECT_EQ(ReloadedStore().activeProfileIndex(), 1) << "the return was not saved";
}

TEST_F(ProgramFollowingTest, TheTrayTurnsFollowingOffAndOnInVarloConf) {
    withTray = true;
    StartNamed(
        [](SettingsStore& store) { store.profiles[2].setSettingValue(PS_GameFile0, u"sleep"); });
    QAction* follow = window->Tray().menu()->actions().at(2);
    EXPECT_EQ(follow->text(), window->Text(texts::SwitchByProgram));
    emit window->Tray().menu()->aboutToShow(); // the menu opens: its ticks follow the settings
    EXPECT_TRUE(follow->isChecked());
    follow->trigger();
    EXPECT_FALSE(LoadVarloOptions(folder.path()).followPrograms);
    window->Following().OnActiveProcess(RunProgram());
    Settle();
    EXPECT_EQ(window->Store().activeProfileIndex(), 0);
    emit window->Tray().menu()->aboutToShow();
    EXPECT_FALSE(follow->isChecked());
    // On again: this desktop cannot follow (offscreen), and the user hears so.
    follow->trigger();
    EXPECT_TRUE(LoadVarloOptions(folder.path()).followPrograms);
    EXPECT_EQ(notices, std::vector<QString>{window->Following().UnavailableNote()});
}
