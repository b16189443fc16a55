// The profile bar as the user drives it: the profile menu and its action menu, switching,
// removing, adding, renaming, importing and exporting; then the show list, the profiles, the
// files and the reports.
#include <fstream>

#include "WindowFixture.h"
#include "dialogs/CAddProfileDlg.h"
#include "dialogs/CEditProfileDlg.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/WindowIds.h"
#include "platform/EditBox.h"
#include "settings/ConfigFile.h"

using namespace varlo;

namespace {

class ProfileBarTest : public varlo::test::WindowFixture {
protected:
    void StartWithList(int count, std::array<int, 5> order, int current = 0,
                       const std::function<void(SettingsStore&)>& more = {}) {
        PrepareFiles([&](SettingsStore& store) {
            store.appSettings.setProfileShowCount(count);
            for (int i = 0; i < 5; ++i) {
                store.appSettings.setProfileShowList(i, order[static_cast<size_t>(i)]);
            }
            store.appSettings.setCurrentProfile(current);
            for (int p = 0; p < 5; ++p) {
                store.profiles[static_cast<size_t>(p)].setProfileName(
                    u"P" + std::u16string(1, static_cast<char16_t>(u'0' + p)));
            }
            if (more) {
                more(store);
            }
        });
        Start();
    }
    MenuPopup* OpenProfileMenu() {
        ClickDesign(70, 710);
        return PopupIn<MenuPopup>(ids::SLOT_PROFILE_MENU);
    }
    // Entry `index` of the profile menu (0 the heading, 1..5 profiles, 6 add), right button.
    void RightClickEntry(int index) {
        MenuPopup* menu = OpenProfileMenu();
        ASSERT_NE(menu, nullptr);
        const Point at = menu->ItemCentre(index);
        menu->HandleMouseMove(at.x, at.y);
        menu->HandleRButtonUp(at.x, at.y);
        QCoreApplication::processEvents();
    }
    // An action (0 import .. 3 remove) on the profile at menu entry `index`; runs 100 ms later.
    void Action(int index, int action) {
        RightClickEntry(index);
        Choose(PopupIn<MenuPopup>(ids::SLOT_PROFILE_ACTIONS), action);
        Settle(200);
    }
    std::vector<std::u16string> MenuLabels() {
        MenuPopup* menu = OpenProfileMenu();
        std::vector<std::u16string> labels;
        for (const auto& item : menu->items()) {
            labels.push_back(item.label);
        }
        window->ClosePopup(ids::SLOT_PROFILE_MENU);
        return labels;
    }
    std::pair<int, std::array<int, 5>> ListInFile() {
        SettingsStore store;
        store.dataFolder = folder.path();
        EXPECT_TRUE(LoadConfiguration(store).configValid);
        std::array<int, 5> order{};
        for (int i = 0; i < 5; ++i) {
            order[static_cast<size_t>(i)] = store.appSettings.profileShowList(i);
        }
        return {store.appSettings.profileShowCount(), order};
    }
};

} // namespace

TEST_F(ProfileBarTest, SwitchingSendsButtonsAndMainSettingsOnly) {
    StartWithList(3, {0, 1, 2, 3, 4}, 0, [](SettingsStore& store) {
        store.profiles[1].setPowerDownTime(9);
        store.profiles[1].buttons[2] = {u"Mute", {0x80, 0xE2, 0x00}, 0, {}};
        store.profiles[1].pollingRate = {3, 0, 0};
    });
    Mark();
    Choose(OpenProfileMenu(), 2);
    Settle(120);
    EXPECT_EQ(window->Popup(ids::SLOT_PROFILE_MENU), nullptr);
    EXPECT_EQ(window->Store().activeProfileIndex(), 1);
    EXPECT_EQ(Profile().buttons[2].label, u"Mute");
    std::vector<uint8_t> commands;
    for (const Sent1& report : Commands()) {
        commands.push_back(report.command);
    }
    EXPECT_EQ(commands, (std::vector<uint8_t>{0x04, 0x07})); // no power report
    // The switch is saved with the delayed save.
    window->OnTimer(ids::TIMER_SAVE);
    SettingsStore saved;
    saved.dataFolder = folder.path();
    ASSERT_TRUE(LoadConfiguration(saved).configValid);
    EXPECT_EQ(saved.activeProfileIndex(), 1);
    // The heading and the empty entries take no click.
    Choose(OpenProfileMenu(), 0);
    Choose(PopupIn<MenuPopup>(ids::SLOT_PROFILE_MENU), 4);
    Settle();
    EXPECT_EQ(window->Store().activeProfileIndex(), 1);
}

TEST_F(ProfileBarTest, RemovingAndAddingBackKeepTheListWhole) {
    StartWithList(5, {0, 1, 2, 3, 4});
    Action(2, 3); // remove profile 1
    EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{4, {0, 2, 3, 4, 1}}));
    EXPECT_EQ(MenuLabels(), (std::vector<std::u16string>{window->Texts()[10], u"P0", u"P2", u"P3",
                                                         u"P4", u"", window->Texts()[200]}));
    // The active profile stays.
    Action(1, 3);
    EXPECT_EQ(notices, std::vector<QString>{window->Text(152)});
    EXPECT_EQ(ListInFile().first, 4);

    // Add: the first hidden profile (1) starts from its defaults with the new name.
    window->Store().profiles[1].buttons[0].label = u"changed";
    WhenShown<CAddProfileDlg>([](CAddProfileDlg& dialog) {
        QTest::keyClicks(dialog.nameEdit, QStringLiteral("Racing"));
        QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
    });
    Choose(OpenProfileMenu(), 6);
    Settle(200);
    EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{5, {0, 2, 3, 4, 1}}));
    EXPECT_EQ(window->Store().profiles[1].settingValue(PS_ProfileName), u"Racing");
    EXPECT_EQ(window->Store().profiles[1].buttons[0].label, window->Texts()[20]);
    const auto file = test::readLines(folder.path() / "config" / "default1.psf");
    EXPECT_NE(std::find(file.begin(), file.end(), "ProfileName=Racing"), file.end());
    // Five shown: no room.
    Choose(OpenProfileMenu(), 6);
    Settle(200);
    EXPECT_EQ(notices.back(), window->Text(145));
}

TEST_F(ProfileBarTest, ListValuesFromAFileNeverReachPastTheFiveProfiles) {
    StartWithList(9, {7, 2, 2, -1, 0}, 2);
    // A sound list: the valid entries in their order, then the missing ones.
    EXPECT_EQ(MenuLabels(), (std::vector<std::u16string>{window->Texts()[10], u"P2", u"P0", u"P1",
                                                         u"P3", u"P4", window->Texts()[200]}));
    Action(3, 3); // remove profile 1
    EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{4, {2, 0, 3, 4, 1}}));
    window.reset();
    ResetUiGlobals();
    mouse.unplug(MouseUnit::Wired);
    StartWithList(0, {0, 1, 2, 3, 4});
    EXPECT_EQ(MenuLabels(), (std::vector<std::u16string>{window->Texts()[10], u"P0", u"", u"", u"",
                                                         u"", window->Texts()[200]}));
}

TEST_F(ProfileBarTest, RenamingRefusesAnEmptyNameOnly) {
    StartWithList(3, {0, 1, 2, 3, 4});
    WhenShown<CEditProfileDlg>([this](CEditProfileDlg& dialog) {
        EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("P2"));
        EXPECT_EQ(dialog.nameEdit->cursorPosition(), 2);
        dialog.nameEdit->clear();
        TakeNotices(1);
        QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
        EXPECT_TRUE(dialog.IsModalRunning());
        QTest::keyClick(dialog.nameEdit, Qt::Key_Escape); // does nothing
        EXPECT_TRUE(dialog.IsModalRunning());
        QTest::keyClicks(dialog.nameEdit, QStringLiteral(" "));
        ClickIn(dialog, 294, 120);
    });
    Action(3, 2);
    EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(147)});
    EXPECT_EQ(window->Store().profiles[2].settingValue(PS_ProfileName), u" ");
    const auto file = test::readLines(folder.path() / "config" / "default2.psf");
    EXPECT_NE(std::find(file.begin(), file.end(), "ProfileName= "), file.end());
}

TEST_F(ProfileBarTest, ExportAndImportSayWhenTheyFail) {
    StartWithList(3, {0, 1, 2, 3, 4});
    QString answer;
    std::vector<bool> saves;
    window->Profiles().chooseFile = [&](bool save, const FileDialogRequest&) {
        saves.push_back(save);
        return answer;
    };
    // Exported, then imported into the third profile.
    answer = QString::fromStdString((folder.path() / "out.psf").string());
    Action(1, 1);
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "out.psf"));
    Action(3, 0);
    EXPECT_EQ(window->Store().profiles[2].settingValue(PS_ProfileName), u"P0");
    EXPECT_TRUE(notices.empty());
    // A file that is no profile changes nothing and says so.
    std::ofstream(folder.path() / "broken.psf") << "not a profile";
    answer = QString::fromStdString((folder.path() / "broken.psf").string());
    const ProfileRecord before = window->Store().profiles[1];
    Action(2, 0);
    EXPECT_EQ(window->Store().profiles[1], before);
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].startsWith(window->Text(405)));
    EXPECT_TRUE(notices[0].contains(QStringLiteral("broken.psf")));
    // An export that cannot be written names the file.
    answer = QString::fromStdString((folder.path() / "missing" / "x.psf").string());
    Action(1, 1);
    ASSERT_EQ(notices.size(), 2U);
    EXPECT_TRUE(notices[1].startsWith(window->Text(404)));
    EXPECT_TRUE(notices[1].contains(QStringLiteral("x.psf")));
    // A cancelled dialog: nothing at all.
    answer.clear();
    Action(2, 0);
    Action(2, 1);
    EXPECT_EQ(notices.size(), 2U);
    EXPECT_EQ(saves, (std::vector<bool>{true, false, false, true, false, true}));
}
