// The profile bar as the user drives it: the profile menu and its action menu, switching,
// removing, adding, renaming, importing and exporting; the questions before a profile is put
// aside or replaced; then the show list, the profiles, the files, the reports and what the
// mouse holds afterwards.
#include <fstream>

#include "WindowFixture.h"
#include "device/DeviceImage.h"
#include "dialogs/CAddProfileDlg.h"
#include "dialogs/CEditProfileDlg.h"
#include "macros/MacroLibraryFile.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/WindowIds.h"
#include "platform/EditBox.h"
#include "settings/ConfigFile.h"
#include "settings/TextNames.h"
#include "ui/CCheckButton.h"
#include "ui/CPowerManageButton.h"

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
    // How the user answers the next question of the notice dialog; its text is kept.
    enum class Answer { Ok, CloseButton, Escape };
    void AnswerQuestion(Answer answer) {
        WhenShown<CAttentionDlg>([this, answer](CAttentionDlg& question) {
            questions.push_back(question.message());
            switch (answer) {
            case Answer::Ok:
                ClickIn(question, 274, 80);
                break;
            case Answer::CloseButton:
                ClickIn(question, 307, 11);
                break;
            case Answer::Escape:
                QTest::keyClick(&question, Qt::Key_Escape);
                break;
            }
        });
    }
    // The mouse holds the images of the window's active profile: buttons, report rate, power
    // (time and moving light) and motion wake-up.
    void ExpectMouseHoldsTheActiveProfile() {
        const VirtualFirmware held = mouse.firmware(MouseUnit::Wired);
        ImageBytes image{};
        BuildButtonsImage(Profile(), image);
        for (size_t slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(held.buttons[slot],
                      (std::array<uint8_t, 3>{image[2 + 3 * slot], image[3 + 3 * slot],
                                              image[4 + 3 * slot]}))
                << "slot " << slot;
        }
        BuildPollingImage(Profile(), image);
        EXPECT_EQ(held.reportInterval, image[0]);
        BuildPowerImage(Profile(), image);
        EXPECT_EQ(held.power, (std::array<uint8_t, 2>{image[0], image[1]}));
        BuildMotionWakeImage(Profile(), image);
        EXPECT_EQ(held.motionWake, image[0]);
    }
    // The performance page shows the active profile's power time and wake-up.
    void ExpectPagesShow(int powerMinutes, bool wake) {
        const auto* dial = window->Find<CPowerManageButton>(ids::PowerDial);
        ASSERT_NE(dial, nullptr);
        EXPECT_EQ(dial->level, powerMinutes);
        const auto* check = window->Find<CCheckButton>(ids::MotionWakeCheck);
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->checked, wake ? 1 : 0);
    }
    std::vector<uint8_t> CommandBytes() {
        std::vector<uint8_t> commands;
        for (const Sent1& report : Commands()) {
            commands.push_back(report.command);
        }
        return commands;
    }
    QString Quoted(const char16_t* name) {
        return QStringLiteral("\"") + QString::fromStdU16String(name) + QStringLiteral("\"");
    }
    std::vector<QString> questions;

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

TEST_F(ProfileBarTest, SwitchingBringsEveryGroupThatDiffersInLine) {
    // Profile 0 holds the defaults (what the mouse holds at the start); profiles 1..4 differ
    // from it as each case says. Each case switches there and back through the profile menu.
    struct Case {
        const char* name;
        int profile;
        std::vector<uint8_t> commands; // command bytes of the reports, either way
        int powerMinutes;
        bool wake;
    };
    const Case cases[] = {
        {"power time 9 (the window said 9, the mouse kept 6)", 1, {0x0B}, 9, true},
        {"wake-up off", 2, {0x0C}, 6, false},
        {"buttons, report rate, power and wake-up", 3, {0x04, 0x07, 0x0B, 0x0C}, 4, false},
        {"nothing differs but the name", 4, {}, 6, true},
    };
    StartWithList(5, {0, 1, 2, 3, 4}, 0, [](SettingsStore& store) {
        store.profiles[1].setPowerDownTime(9);
        store.profiles[2].setMotionWakeup(0);
        store.profiles[3].setPowerDownTime(4);
        store.profiles[3].setMoveLightingOnOffMode(0);
        store.profiles[3].setMotionWakeup(0);
        store.profiles[3].buttons[2] = {u"Mute", {0x80, 0xE2, 0x00}, 0, {}};
        store.profiles[3].pollingRate = {3, 0, 0};
    });
    ExpectMouseHoldsTheActiveProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mark();
        Choose(OpenProfileMenu(), 1 + c.profile);
        Settle(120);
        EXPECT_EQ(window->Popup(ids::SLOT_PROFILE_MENU), nullptr);
        EXPECT_EQ(window->Store().activeProfileIndex(), c.profile);
        EXPECT_EQ(CommandBytes(), c.commands);
        ExpectPagesShow(c.powerMinutes, c.wake);
        ExpectMouseHoldsTheActiveProfile();
        // And back to the defaults: the same groups again.
        Choose(OpenProfileMenu(), 1);
        Settle(120);
        EXPECT_EQ(window->Store().activeProfileIndex(), 0);
        EXPECT_EQ(CommandBytes(), c.commands);
        ExpectPagesShow(6, true);
        ExpectMouseHoldsTheActiveProfile();
    }
    EXPECT_EQ(Profile().buttons[2].label, window->Texts()[texts::MiddleClick]);
    Choose(OpenProfileMenu(), 4);
    Settle(120);
    EXPECT_EQ(Profile().buttons[2].label, u"Mute");
    // The switch is saved with the delayed save.
    window->OnTimer(ids::TIMER_SAVE);
    SettingsStore saved;
    saved.dataFolder = folder.path();
    ASSERT_TRUE(LoadConfiguration(saved).configValid);
    EXPECT_EQ(saved.activeProfileIndex(), 3);
    // The heading takes no click.
    Choose(OpenProfileMenu(), 0);
    Settle();
    EXPECT_EQ(window->Store().activeProfileIndex(), 3);
    window->ClosePopup(ids::SLOT_PROFILE_MENU);
    // Nor does an empty entry.
    window.reset();
    ResetUiGlobals();
    mouse.unplug(MouseUnit::Wired);
    StartWithList(3, {0, 1, 2, 3, 4}, 1);
    Choose(OpenProfileMenu(), 4);
    Settle();
    EXPECT_EQ(window->Store().activeProfileIndex(), 1);
}

TEST_F(ProfileBarTest, RemovingAndAddingBackKeepTheListWhole) {
    StartWithList(5, {0, 1, 2, 3, 4});
    AnswerQuestion(Answer::Ok);
    Action(2, 3); // remove profile 1
    EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{4, {0, 2, 3, 4, 1}}));
    EXPECT_EQ(MenuLabels(),
              (std::vector<std::u16string>{window->Texts()[texts::Profiles], u"P0", u"P2", u"P3",
                                           u"P4", u"", window->Texts()[texts::New]}));
    // The active profile stays.
    Action(1, 3);
    EXPECT_EQ(notices, std::vector<QString>{window->Text(texts::ActiveProfileStaysListed)});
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
    EXPECT_EQ(window->Store().profiles[1].buttons[0].label, window->Texts()[texts::LeftClick]);
    const auto file = test::readLines(folder.path() / "config" / "default1.psf");
    EXPECT_NE(std::find(file.begin(), file.end(), "ProfileName=Racing"), file.end());
    // Five shown: no room.
    Choose(OpenProfileMenu(), 6);
    Settle(200);
    EXPECT_EQ(notices.back(), window->Text(texts::AllProfilesListed));
}

TEST_F(ProfileBarTest, ListValuesFromAFileNeverReachPastTheFiveProfiles) {
    StartWithList(9, {7, 2, 2, -1, 0}, 2);
    // A sound list: the valid entries in their order, then the missing ones.
    EXPECT_EQ(MenuLabels(),
              (std::vector<std::u16string>{window->Texts()[texts::Profiles], u"P2", u"P0", u"P1",
                                           u"P3", u"P4", window->Texts()[texts::New]}));
    AnswerQuestion(Answer::Ok);
    Action(3, 3); // remove profile 1
    EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{4, {2, 0, 3, 4, 1}}));
    window.reset();
    ResetUiGlobals();
    mouse.unplug(MouseUnit::Wired);
    StartWithList(0, {0, 1, 2, 3, 4});
    EXPECT_EQ(MenuLabels(),
              (std::vector<std::u16string>{window->Texts()[texts::Profiles], u"P0", u"", u"", u"",
                                           u"", window->Texts()[texts::New]}));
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
        QTest::keyClicks(dialog.nameEdit, QStringLiteral(" "));
        ClickIn(dialog, 294, 120);
    });
    Action(3, 2);
    EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(texts::EnterProfileName)});
    EXPECT_EQ(window->Store().profiles[2].settingValue(PS_ProfileName), u" ");
    const auto file = test::readLines(folder.path() / "config" / "default2.psf");
    EXPECT_NE(std::find(file.begin(), file.end(), "ProfileName= "), file.end());
}

// A name pasted with a tab or a line break would break the profile's file: refused with a
// notice that says why, the dialog stays for another name.
TEST_F(ProfileBarTest, RenamingRefusesANameHoldingAControlCharacter) {
    StartWithList(3, {0, 1, 2, 3, 4});
    WhenShown<CEditProfileDlg>([this](CEditProfileDlg& dialog) {
        dialog.nameEdit->setText(QStringLiteral("Mid\tX"));
        TakeNotices(1);
        QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
        EXPECT_TRUE(dialog.IsModalRunning());
        dialog.nameEdit->setText(QStringLiteral("Mid X"));
        ClickIn(dialog, 294, 120);
    });
    Action(3, 2);
    EXPECT_EQ(dialogNotices,
              std::vector<QString>{window->Text(texts::ProfileNameControlCharacter)});
    EXPECT_FALSE(window->Text(texts::ProfileNameControlCharacter).isEmpty());
    EXPECT_EQ(window->Store().profiles[2].settingValue(PS_ProfileName), u"Mid X");
}

// The import while another program changed two other files: their edits stay in the files (the
// window had no change of its own to them), only the imported profile's file is written.
TEST_F(ProfileBarTest, AnImportWritesOnlyItsProfileAndKeepsAnotherProgramsEdits) {
    StartWithList(3, {0, 1, 2, 3, 4});
    const auto config = folder.path() / "config";
    ProfileRecord made = window->Store().profiles[1];
    made.setProfileName(u"Imported");
    const auto source = folder.path() / "import.psf";
    ASSERT_TRUE(WriteProfileFile(made, source));
    window->Profiles().chooseFile = [&](bool, const FileDialogRequest&) {
        return QString::fromStdString(source.string());
    };
    for (const char* file : {"default3.psf", "config.ini"}) {
        auto lines = test::readLines(config / file);
        for (std::string& line : lines) {
            if (line.starts_with("ProfileName=") || line.starts_with("DataChange=")) {
                line = line.substr(0, line.find('=') + 1) + "Theirs";
            }
        }
        test::writeLines(config / file, lines);
    }
    const auto untouched = std::filesystem::last_write_time(config / "default4.psf");
    AnswerQuestion(Answer::Ok);
    Action(3, 0);
    Settle(120);
    EXPECT_EQ(window->Store().profiles[2].settingValue(PS_ProfileName), u"Imported");
    for (const char* file : {"default3.psf", "config.ini"}) {
        const auto lines = test::readLines(config / file);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.ends_with("=Theirs");
        })) << file;
    }
    EXPECT_EQ(window->Store().profiles[3].settingValue(PS_ProfileName), u"Theirs");
    EXPECT_EQ(std::filesystem::last_write_time(config / "default4.psf"), untouched);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ProfileBarTest, ExportProposesTheProfilesNameAsTheFileName) {
    StartWithList(3, {0, 1, 2, 3, 4}, 0, [](SettingsStore& store) {
        store.profiles[1].setProfileName(u"Games/Shooters");
        store.profiles[2].setProfileName(u"..hidden");
    });
    std::vector<QString> proposed;
    window->Profiles().chooseFile = [&](bool save, const FileDialogRequest& request) {
        EXPECT_TRUE(save);
        proposed.push_back(request.initialName);
        return QString(); // cancelled: nothing written
    };
    const std::pair<int, std::u16string> names[] = {
        {0, u"P0"}, {1, u"Games/Shooters"}, {2, u"..hidden"}, {2, u" "}};
    for (const auto& [entry, name] : names) {
        window->Store().profiles[static_cast<size_t>(entry)].setProfileName(name);
        Action(entry + 1, 1);
    }
    EXPECT_EQ(proposed, (std::vector<QString>{
                            QStringLiteral("P0.psf"), QStringLiteral("Games_Shooters.psf"),
                            QStringLiteral("hidden.psf"), QStringLiteral("Profile 3.psf")}));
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
    AnswerQuestion(Answer::Ok);
    Action(3, 0);
    EXPECT_EQ(window->Store().profiles[2].settingValue(PS_ProfileName), u"P0");
    EXPECT_TRUE(notices.empty());
    // A file that is no profile changes nothing and says so (and asks nothing).
    std::ofstream(folder.path() / "broken.psf") << "not a profile";
    answer = QString::fromStdString((folder.path() / "broken.psf").string());
    const ProfileRecord before = window->Store().profiles[1];
    Action(2, 0);
    EXPECT_EQ(window->Store().profiles[1], before);
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].startsWith(window->Text(texts::FileNotRead)));
    EXPECT_TRUE(notices[0].contains(QStringLiteral("broken.psf")));
    // An export that cannot be written names the file.
    answer = QString::fromStdString((folder.path() / "missing" / "x.psf").string());
    Action(1, 1);
    ASSERT_EQ(notices.size(), 2U);
    EXPECT_TRUE(notices[1].startsWith(window->Text(texts::FileNotWritten)));
    EXPECT_TRUE(notices[1].contains(QStringLiteral("x.psf")));
    // A cancelled dialog: nothing at all.
    answer.clear();
    Action(2, 0);
    Action(2, 1);
    EXPECT_EQ(notices.size(), 2U);
    EXPECT_EQ(saves, (std::vector<bool>{true, false, false, true, false, true}));
    EXPECT_EQ(questions.size(), 1U);
}

TEST_F(ProfileBarTest, RemovingAsksFirstAndCancelKeepsTheProfile) {
    struct Case {
        const char* name;
        Answer answer;
        bool removed;
    };
    const Case cases[] = {
        {"the close button keeps it", Answer::CloseButton, false},
        {"Escape keeps it", Answer::Escape, false},
        {"OK removes it", Answer::Ok, true},
    };
    StartWithList(5, {0, 1, 2, 3, 4}, 0, [](SettingsStore& store) {
        store.profiles[1].setPowerDownTime(9); // the user's own profile
    });
    const auto config = folder.path() / "config.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = test::readBytes(config);
        questions.clear();
        AnswerQuestion(c.answer);
        Action(2, 3); // remove "P1"
        ASSERT_EQ(questions.size(), 1U);
        EXPECT_TRUE(questions[0].contains(Quoted(u"P1"))) << questions[0].toStdString();
        EXPECT_EQ(questions[0], window->Text(texts::RemoveFromList)
                                    .replace(QStringLiteral("%1"), QStringLiteral("P1")));
        if (c.removed) {
            EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{4, {0, 2, 3, 4, 1}}));
        } else {
            EXPECT_EQ(test::readBytes(config), before);
            EXPECT_EQ(MenuLabels(), (std::vector<std::u16string>{window->Texts()[texts::Profiles],
                                                                 u"P0", u"P1", u"P2", u"P3", u"P4",
                                                                 window->Texts()[texts::New]}));
        }
        EXPECT_EQ(window->Store().profiles[1].settingNumber(PS_PowerDownTime), 9);
        EXPECT_TRUE(notices.empty());
    }
    // The active profile is not removed: a notice, no question.
    questions.clear();
    Action(1, 3);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(notices, std::vector<QString>{window->Text(texts::ActiveProfileStaysListed)});
}

// A file from the maker's tool with values the mouse does not take: imported as it is, the
// nearest valid values sent, and one notice names them.
TEST_F(ProfileBarTest, AnImportWithOutOfRangeValuesSendsTheNearestValidOnesAndSaysSo) {
    StartWithList(3, {0, 1, 2, 3, 4});
    ProfileRecord made = window->Store().profiles[0];
    made.setPowerDownTime(999999);
    made.setKeyDebounce(255);
    const auto source = folder.path() / "maker.psf";
    ASSERT_TRUE(WriteProfileFile(made, source));
    window->Profiles().chooseFile = [&](bool, const FileDialogRequest&) {
        return QString::fromStdString(source.string());
    };
    AnswerQuestion(Answer::Ok);
    Action(1, 0);
    Settle(120);
    EXPECT_EQ(Profile().settingValue(PS_PowerDownTime), u"999999");
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).power[0], 10);
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).debounce, 30);
    ExpectPagesShow(10, Profile().settingValue(PS_MotionWakeup) == u"1");
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].contains(
        QStringLiteral("PowerDownTime=999999 is not 1 to 10; the mouse gets 10")));
    EXPECT_TRUE(notices[0].contains(QStringLiteral("KeyDebounce=255 is not 0 to 30")));
}

TEST_F(ProfileBarTest, ImportAsksFirstAndSendsWhatDiffersOnlyIntoTheActiveProfile) {
    struct Case {
        const char* name;
        int profile;           // 0 is the active one
        const char16_t* named; // the name the question gives
        Answer answer;
        bool replaced;
        std::vector<uint8_t> commands;
    };
    const Case cases[] = {
        {"another profile, closed: nothing", 2, u"P2", Answer::CloseButton, false, {}},
        {"another profile, OK: saved, nothing sent", 2, u"P2", Answer::Ok, true, {}},
        {"the active profile, Escape: nothing", 0, u"P0", Answer::Escape, false, {}},
        {"the active profile, OK: every group that differs",
         0,
         u"P0",
         Answer::Ok,
         true,
         {0x04, 0x0B, 0x0C}},
        {"the same file again: nothing differs", 0, u"Imported", Answer::Ok, true, {}},
    };
    StartWithList(3, {0, 1, 2, 3, 4});
    // A profile made elsewhere: another button 3, nine minutes, no wake-up.
    ProfileRecord made = window->Store().profiles[1];
    made.setProfileName(u"Imported");
    made.setPowerDownTime(9);
    made.setMotionWakeup(0);
    made.buttons[2] = {u"Mute", {0x80, 0xE2, 0x00}, 0, {}};
    const auto source = folder.path() / "import.psf";
    ASSERT_TRUE(WriteProfileFile(made, source));
    window->Profiles().chooseFile = [&](bool, const FileDialogRequest&) {
        return QString::fromStdString(source.string());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file =
            folder.path() / "config" / ("default" + std::to_string(c.profile) + ".psf");
        const std::string before = test::readBytes(file);
        const ProfileRecord old = window->Store().profiles[static_cast<size_t>(c.profile)];
        questions.clear();
        Mark();
        AnswerQuestion(c.answer);
        Action(1 + c.profile, 0);
        Settle(120);
        ASSERT_EQ(questions.size(), 1U);
        EXPECT_EQ(questions[0],
                  window->Text(texts::ReplaceProfile)
                      .replace(QStringLiteral("%1"), QString::fromStdU16String(c.named))
                      .replace(QStringLiteral("%2"), QStringLiteral("import.psf")));
        EXPECT_TRUE(questions[0].contains(Quoted(c.named)));
        const ProfileRecord& now = window->Store().profiles[static_cast<size_t>(c.profile)];
        if (c.replaced) {
            EXPECT_EQ(now.settingValue(PS_ProfileName), u"Imported");
            EXPECT_EQ(now.settingNumber(PS_PowerDownTime), 9);
            const auto lines = test::readLines(file);
            EXPECT_NE(std::find(lines.begin(), lines.end(), "PowerDownTime=9"), lines.end());
            EXPECT_NE(std::find(lines.begin(), lines.end(), "ProfileName=Imported"), lines.end());
        } else {
            EXPECT_EQ(now, old);
            EXPECT_EQ(test::readBytes(file), before);
        }
        EXPECT_EQ(CommandBytes(), c.commands);
        EXPECT_EQ(window->Store().activeProfileIndex(), 0);
        // The pages and the mouse: the active profile's values, at once.
        const bool activeReplaced = c.profile == 0 && c.replaced;
        const bool importedActive = Profile().settingValue(PS_ProfileName) == u"Imported";
        ExpectPagesShow(importedActive ? 9 : 6, !importedActive);
        ExpectMouseHoldsTheActiveProfile();
        if (activeReplaced) {
            EXPECT_EQ(Profile().buttons[2].label, u"Mute");
            EXPECT_EQ(mouse.firmware(MouseUnit::Wired).power[0], 9);
            EXPECT_EQ(mouse.firmware(MouseUnit::Wired).motionWake, 0);
        }
        EXPECT_TRUE(notices.empty());
    }
}

TEST_F(ProfileBarTest, AMacroButtonPlaysItsWholeMacroAfterEveryLoad) {
    // Library macro 1: A down, A up, B down, B up. Profile 1's button 3 plays it; its file keeps
    // the copy's steps but no count.
    MacroKey pair;
    for (uint8_t code : {0x41, 0x42}) {
        pair.InsertAction(pair.MacroActionNum, makeAction(code, 0, 0, 0));
        pair.InsertAction(pair.MacroActionNum, makeAction(code, 0x80, 0, 0));
    }
    {
        MacroLibrary library;
        MacroItemLocation at = MacroItemLocation::none();
        library.AddMacroAtSelection(u"Pair", at);
        MacroKey& added = *library.ItemAt(at)->macro;
        const uint32_t id = added.MacroKeyIndex;
        added.CopyFrom(pair);
        added.MacroKeyIndex = id;
        added.name = u"Pair";
        std::filesystem::create_directories(folder.path() / "config");
        ASSERT_TRUE(WriteLibraryFile(folder.path() / "config" / "MacroLibraryFile.mlf", library,
                                     MacroItemLocation::none()));
    }
    const std::vector<uint8_t> played = {0x30, 0x00, 0x04, 0xB0, 0x00, 0x04,
                                         0x30, 0x00, 0x05, 0xB0, 0x00, 0x05};
    StartWithList(5, {0, 1, 2, 3, 4}, 0, [&pair](SettingsStore& store) {
        ButtonAssignment& button = store.profiles[1].buttons[3];
        button = {u"Macro: Pair", {0x90, 0x21, 1}, 1, {}};
        button.macro.CopyFrom(pair);
        button.macro.MacroKeyIndex = 1;
    });
    // A switch, in this window and in the next one: the mouse gets all four commands.
    std::vector<uint8_t> chunk = {0x01}; // slot 1, then the commands
    chunk.insert(chunk.end(), played.begin(), played.end());
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first window" : "the next window");
        Mark();
        Choose(OpenProfileMenu(), 2);
        Settle(120);
        ASSERT_EQ(window->Store().activeProfileIndex(), 1);
        // The next window knows the mouse still holds the macro from the first and need not
        // send it again; whatever it sends, the slot plays all four.
        if (start == 0) {
            const std::vector<Sent1> sent = Commands();
            EXPECT_NE(std::find(sent.begin(), sent.end(), Sent1{0x0E, chunk}), sent.end());
        }
        EXPECT_EQ(mouse.firmware(MouseUnit::Wired).macroSlots.at(1), played);
        ExpectMouseHoldsTheActiveProfile();
        Choose(OpenProfileMenu(), 1);
        Settle(120);
        window->OnTimer(ids::TIMER_SAVE);
        window.reset();
        ResetUiGlobals();
        mouse.unplug(MouseUnit::Wired);
        Start();
    }
}

// "New" while the active profile is one the bar does not show (`varloctl profile active 3`
// makes that): another free profile is taken; when the active one is the only one left, New
// asks first and then sends the defaults the active profile now has.
TEST_F(ProfileBarTest, NewNeverResetsTheActiveProfileSilently) {
    StartWithList(3, {0, 1, 2, 3, 4}, 3, [](SettingsStore& store) {
        store.profiles[3].buttons[4] = {u"Mute", {0x80, 0xE2, 0x00}, 0, {}};
    });
    ExpectMouseInLine("at the start");
    auto named = [this](const char* name) {
        WhenShown<CAddProfileDlg>([name](CAddProfileDlg& dialog) {
            QTest::keyClicks(dialog.nameEdit, QString::fromUtf8(name));
            QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
        });
    };
    Mark();
    named("Racing");
    Choose(OpenProfileMenu(), 6);
    Settle(200);
    EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{4, {0, 1, 2, 4, 3}}));
    EXPECT_EQ(window->Store().profiles[4].settingValue(PS_ProfileName), u"Racing");
    EXPECT_EQ(window->Store().activeProfileIndex(), 3);
    EXPECT_EQ(Profile().buttons[4].label, u"Mute");
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(CommandBytes().empty());
    ExpectMouseInLine("after a new profile in another slot");

    // Only the active profile is left: asked, and a cancel changes nothing.
    AnswerQuestion(Answer::CloseButton);
    Choose(OpenProfileMenu(), 6);
    Settle(200);
    ASSERT_EQ(questions.size(), 1U);
    EXPECT_EQ(questions[0], window->Text(texts::ActiveProfileOnlyUnlisted)
                                .replace(QStringLiteral("%1"), QStringLiteral("P3")));
    EXPECT_EQ(ListInFile().first, 4);
    EXPECT_EQ(Profile().buttons[4].label, u"Mute");
    EXPECT_TRUE(CommandBytes().empty());

    // Agreed: the active profile starts from the defaults, and the mouse gets them.
    AnswerQuestion(Answer::Ok);
    named("Fresh");
    Choose(OpenProfileMenu(), 6);
    Settle(200);
    EXPECT_EQ(ListInFile(), (std::pair<int, std::array<int, 5>>{5, {0, 1, 2, 4, 3}}));
    EXPECT_EQ(Profile().settingValue(PS_ProfileName), u"Fresh");
    EXPECT_EQ(Profile().buttons[4].code, (FunctionCode{0x10, 0x08, 0x00}));
    EXPECT_EQ(CommandBytes(), std::vector<uint8_t>{CMD_BUTTON});
    ExpectMouseInLine("after the active profile was made new");
    Mark();
    Restart();
    EXPECT_EQ(CommandBytes(), std::vector<uint8_t>{CMD_STATUS});
    ExpectMouseInLine("after a restart");
}
