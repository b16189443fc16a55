// Another program (varloctl, say) rewrites a file of the data folder while the window runs. The
// window's next save never writes its older copy over it: without a change of its own the window
// takes the other version (page, mouse, memory); with one, the other version is kept beside the
// file as a numbered copy and a notice says where. Profiles, config.ini, the library (through
// the macro manager) and varlo.conf (through the tray's autostart entry).
#include <algorithm>
#include <cctype>

#include "WindowFixture.h"
#include <QMenu>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "common/GuardedSave.h"
#include "desktop/VarloOptions.h"
#include "dialogs/CFirmwareResetDlg.h"
#include "macros/MacroLibraryFile.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "macroui/CMacroManagerDlg.h"
#include "mainwindow/WindowIds.h"
#include "settings/ProfileSlotPath.h"
#include "ui/CCheckButton.h"

using namespace varlo;

namespace {

class FilesChangedElsewhere : public varlo::test::WindowFixture {
protected:
    std::filesystem::path ProfileFile(int index) const {
        return folder.path() / "config" / ("default" + std::to_string(index) + ".psf");
    }
    std::filesystem::path LibraryFile() const {
        return folder.path() / "config" / "MacroLibraryFile.mlf";
    }
    // As varloctl does it: read the file, change one value, write it.
    void TheyTurnOffMotionWake(int index) {
        ProfileRecord profile;
        ASSERT_TRUE(ReadProfileFile(ProfileFile(index), profile));
        profile.setMotionWakeup(0);
        ASSERT_TRUE(WriteProfileFile(profile, ProfileFile(index)));
    }
    void TheyAddAMacro(const std::u16string& name) {
        std::filesystem::create_directories(LibraryFile().parent_path());
        MacroLibrary library;
        MacroItemLocation ignored;
        ReadLibraryFile(LibraryFile(), library, ignored);
        MacroItemLocation at = MacroItemLocation::none();
        ASSERT_GE(library.AddMacroAtSelection(name, at), 0);
        ASSERT_TRUE(WriteLibraryFile(LibraryFile(), library, MacroItemLocation::none()));
    }
    static bool Holds(const MacroLibrary& library, const std::u16string& name) {
        bool found = false;
        library.ForEachItemInFileOrder([&](const MacroItem& item, const MacroItemLocation&) {
            found = found || item.name == name;
        });
        return found;
    }
    static bool FileHolds(const std::filesystem::path& path, const std::u16string& name) {
        MacroLibrary library;
        MacroItemLocation ignored;
        return ReadLibraryFile(path, library, ignored) && Holds(library, name);
    }
    static std::u16string OnDisk(const std::filesystem::path& path, int setting) {
        ProfileRecord profile;
        EXPECT_TRUE(ReadProfileFile(path, profile)) << path;
        return profile.settingValue(setting);
    }
    std::filesystem::path Copy(const std::filesystem::path& file) const {
        return std::filesystem::path(file.string() + kTheirsSuffix);
    }
    bool Noticed(const std::filesystem::path& file) const {
        for (const QString& notice : notices) {
            if (notice.contains(QString::fromStdString(file.string())) &&
                notice.contains(QString::fromStdString(Copy(file).string()))) {
                return true;
            }
        }
        return false;
    }
};

struct ProfileCase {
    const char* name;
    int theirProfile;   // the profile whose file the other program rewrites (motion wake off)
    bool windowChanges; // the user also turns lighting-while-moving off in profile 0 (active)
    // Expected afterwards.
    const char16_t* wakeOnDisk;       // in their profile's file
    bool copyKept;                    // their version beside the file, with a notice
    std::vector<uint8_t> sentToMouse; // commands of the reports the save brought about
    // Their profile's file was first laid out by another tool (lower-case hex): the same
    // values, other bytes than the window would write.
    bool foreignLayout = false;
};
void PrintTo(const ProfileCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileChangedElsewhere : public FilesChangedElsewhere,
                                public testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileChangedElsewhere, TheSaveNeverWritesTheWindowsOlderCopyOverIt) {
    const ProfileCase& c = GetParam();
    if (c.foreignLayout) {
        PrepareFiles([](SettingsStore&) {});
        std::vector<std::string> lines = test::readLines(ProfileFile(c.theirProfile));
        for (std::string& line : lines) {
            if (line.find("Valuer=") != std::string::npos) {
                std::transform(line.begin(), line.end(), line.begin(),
                               [](unsigned char ch) { return std::tolower(ch); });
            }
        }
        test::writeLines(ProfileFile(c.theirProfile), lines);
    }
    Start();
    if (c.windowChanges) {
        ClickDesign(57, 665); // lighting while moving, profile 0
        Settle();
    }
    TheyTurnOffMotionWake(c.theirProfile);
    Mark();
    window->OnTimer(ids::TIMER_SAVE); // what the save timer does when it fires
    Settle(120);

    const std::filesystem::path theirs = ProfileFile(c.theirProfile);
    EXPECT_EQ(OnDisk(theirs, PS_MotionWakeup), c.wakeOnDisk);
    if (c.windowChanges) {
        EXPECT_EQ(OnDisk(ProfileFile(0), PS_MoveLightingOnOffMode), u"0");
    }
    EXPECT_EQ(std::filesystem::exists(Copy(theirs)), c.copyKept);
    EXPECT_EQ(Noticed(theirs), c.copyKept);
    EXPECT_EQ(notices.size(), c.copyKept ? 1U : 0U);
    if (c.copyKept) {
        // The copy is their file as they wrote it: motion wake off, lighting-while-moving on.
        EXPECT_EQ(OnDisk(Copy(theirs), PS_MotionWakeup), u"0");
        EXPECT_EQ(OnDisk(Copy(theirs), PS_MoveLightingOnOffMode), u"1");
    }
    // The window holds what the file holds; the active profile's page and mouse show it.
    EXPECT_EQ(
        window->Store().profiles[static_cast<size_t>(c.theirProfile)].settingValue(PS_MotionWakeup),
        c.wakeOnDisk);
    EXPECT_EQ(window->Find<CCheckButton>(ids::MotionWakeCheck)->checked,
              OnDisk(ProfileFile(0), PS_MotionWakeup) == u"1" ? 1 : 0);
    std::vector<uint8_t> commands;
    for (const auto& sent : Commands()) {
        commands.push_back(sent.command);
    }
    EXPECT_EQ(commands, c.sentToMouse);

    // Closing writes nothing over it either.
    window->Shutdown();
    EXPECT_EQ(OnDisk(theirs, PS_MotionWakeup), c.wakeOnDisk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileChangedElsewhere,
    testing::Values(ProfileCase{"TheActiveProfileOnly", 0, false, u"0", false, {0x0C}},
                    ProfileCase{"AnotherProfileOnly", 1, false, u"0", false, {}},
                    ProfileCase{"TheActiveProfileChangedByBoth", 0, true, u"1", true, {}},
                    ProfileCase{"EachChangedAnotherProfile", 1, true, u"0", false, {}},
                    ProfileCase{"AFileAnotherToolLaidOut", 1, false, u"0", false, {}, true}),
    [](const testing::TestParamInfo<ProfileCase>& testCase) { return testCase.param.name; });

TEST_F(FilesChangedElsewhere, AProfileSwitchMadeElsewhereIsTakenWhenTheWindowSwitchedNothing) {
    Start();
    SettingsStore theirs;
    MacroLibrary library;
    DpiTable table;
    StartupOptions options;
    options.dataFolder = folder.path();
    StartupLoad(theirs, library, table, options);
    theirs.appSettings.setCurrentProfile(2);
    theirs.profiles[2].setMotionWakeup(0);
    ASSERT_TRUE(SaveConfiguration(theirs));
    ASSERT_TRUE(SaveProfileFile(theirs, 2));
    Mark();
    window->OnTimer(ids::TIMER_SAVE);
    Settle(120);
    EXPECT_EQ(window->Store().activeProfileIndex(), 2);
    EXPECT_EQ(window->Find<CCheckButton>(ids::MotionWakeCheck)->checked, 0);
    EXPECT_FALSE(Commands().empty()); // the mouse follows the switch
    EXPECT_TRUE(notices.empty());
    window->Shutdown();
    SettingsStore after;
    StartupLoad(after, library, table, options);
    EXPECT_EQ(after.activeProfileIndex(), 2);
}

struct LibraryCase {
    const char* name;
    bool windowEdits; // the user changes a macro's repeat in the manager
};
void PrintTo(const LibraryCase& c, std::ostream* out) {
    *out << c.name;
}

class LibraryChangedElsewhere : public FilesChangedElsewhere,
                                public testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryChangedElsewhere, ClosingTheMacroManagerKeepsTheirMacro) {
    const bool edits = GetParam().windowEdits;
    TheyAddAMacro(u"Mail");
    Start();
    TheyAddAMacro(u"Added"); // while the window runs
    WhenShown<CMacroManagerDlg>([edits](CMacroManagerDlg& manager) {
        if (edits) {
            const CRowList* tree = manager.tree;
            const int x = tree->rect.left + 60;
            const int y = tree->rect.top + tree->rowHeight() / 2; // Mail
            manager.OnMouseMoveMessage(0, x, y);
            manager.HandleLButtonDown(MK_LBUTTON, x, y);
            manager.HandleLButtonUp(0, x, y);
            ClickIn(manager, 359, 229); // repeat while held
        }
        ClickIn(manager, 512, 13); // close
    });
    const Rect r = window->FindControl(ids::MacroManagerButton)->rect;
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Settle();

    const std::filesystem::path file = LibraryFile();
    EXPECT_EQ(FileHolds(file, u"Added"), !edits);
    EXPECT_EQ(Holds(window->Library(), u"Added"), !edits);
    EXPECT_EQ(std::filesystem::exists(Copy(file)), edits);
    EXPECT_EQ(Noticed(file), edits);
    if (edits) {
        EXPECT_TRUE(FileHolds(Copy(file), u"Added"));
        MacroLibrary onDisk;
        MacroItemLocation ignored;
        ASSERT_TRUE(ReadLibraryFile(file, onDisk, ignored));
        EXPECT_EQ(onDisk.ItemAt({0, 0, 0, 0})->macro->MacroKeyLoopType, 4);
    }
    window->Shutdown();
    EXPECT_EQ(FileHolds(file, u"Added"), !edits);
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryChangedElsewhere,
                         testing::Values(LibraryCase{"NoEditInTheManager", false},
                                         LibraryCase{"AnEditInTheManager", true}),
                         [](const testing::TestParamInfo<LibraryCase>& testCase) {
                             return testCase.param.name;
                         });

TEST_F(FilesChangedElsewhere, TheTraysAutostartGoesOnTopOfAnotherProgramsVarloConf) {
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder.path() / "xdg").string()));
    withTray = true;
    Start();
    VarloOptions theirs;
    theirs.lowBatteryPercent = 30; // varloctl's doing
    ASSERT_TRUE(SaveVarloOptions(folder.path(), theirs));
    window->Tray().menu()->actions().at(1)->trigger(); // autostart on
    const VarloOptions onDisk = LoadVarloOptions(folder.path());
    EXPECT_TRUE(onDisk.autostart);
    EXPECT_EQ(onDisk.lowBatteryPercent, 30);
    EXPECT_EQ(window->options, onDisk);
    EXPECT_FALSE(std::filesystem::exists(Copy(VarloOptionsFile(folder.path()))));
    EXPECT_TRUE(notices.empty());
    qputenv("XDG_CONFIG_HOME", home);
}

TEST_F(FilesChangedElsewhere, ASecondConflictKeepsAnotherNumberedCopy) {
    Start();
    for (int round = 0; round < 2; ++round) {
        ClickDesign(57, 665); // lighting while moving, off then on again
        Settle();
        TheyTurnOffMotionWake(0);
        window->OnTimer(ids::TIMER_SAVE);
    }
    EXPECT_TRUE(std::filesystem::exists(Copy(ProfileFile(0))));
    EXPECT_TRUE(std::filesystem::exists(Copy(ProfileFile(0)).string() + ".2"));
    EXPECT_EQ(notices.size(), 2U);
}

// The factory reset and another sensor save at once, through the window's own save: another
// program's edit of a file they rewrite is kept beside it, of a file they leave, stays.
TEST_F(FilesChangedElsewhere, TheFactoryResetAndANewSensorKeepAnotherProgramsEdits) {
    PrepareFiles([](SettingsStore& store) { store.profiles[0].setPowerDownTime(9); });
    Start();
    TheyTurnOffMotionWake(0); // the active profile: the reset rewrites it
    TheyTurnOffMotionWake(2);
    WhenShown<CFirmwareResetDlg>([](CFirmwareResetDlg& confirm) { confirm.EndDialog(IDOK); });
    window->ClickControl(ids::FactoryButton);
    Settle(120);
    EXPECT_EQ(OnDisk(ProfileFile(0), PS_MotionWakeup), u"1"); // the defaults
    EXPECT_EQ(OnDisk(Copy(ProfileFile(0)), PS_MotionWakeup), u"0");
    EXPECT_EQ(OnDisk(ProfileFile(2), PS_MotionWakeup), u"0");
    EXPECT_TRUE(Noticed(ProfileFile(0)));

    // Another sensor resets the DPI of every profile: each file is rewritten.
    TheyTurnOffMotionWake(3);
    mouse.setSensorCode(0x12);
    window->Link().ReadDeviceStatus();
    Settle(120);
    ASSERT_NE(window->Store().sensorId, 0x3335);
    EXPECT_EQ(OnDisk(Copy(ProfileFile(3)), PS_MotionWakeup), u"0");
    EXPECT_EQ(OnDisk(ProfileFile(2), PS_MotionWakeup), u"0"); // read back before, kept now
    EXPECT_TRUE(Noticed(ProfileFile(3)));
}

// A profile file another program replaced by one far longer than a profile can be: the save
// never reads it (a sparse 8 GiB would take many seconds), keeps it aside and writes its own.
TEST_F(FilesChangedElsewhere, AnOversizeFileInPlaceOfAProfileIsKeptAsideUnread) {
    Start();
    ClickDesign(57, 665); // a change to save
    Settle();
    ASSERT_EQ(::truncate(ProfileFile(2).c_str(), off_t{8} << 30), 0);
    window->OnTimer(ids::TIMER_SAVE);
    Settle(120);
    EXPECT_EQ(std::filesystem::file_size(Copy(ProfileFile(2))), uint64_t{8} << 30);
    EXPECT_EQ(OnDisk(ProfileFile(2), PS_ProfileName),
              window->Store().profiles[2].settingValue(PS_ProfileName));
    EXPECT_TRUE(Noticed(ProfileFile(2)));
}

// config.ini is a FIFO: nothing can be read or written there. The window says so and neither
// shows nor writes anything; the FIFO is never opened (a read would wait for a writer forever).
TEST_F(FilesChangedElsewhere, AConfigThatIsNoFileStopsTheWindowBeforeItWritesAnything) {
    PrepareFiles([](SettingsStore&) {});
    const auto config = folder.path() / "config" / "config.ini";
    std::filesystem::remove(config);
    ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
    std::map<std::string, std::filesystem::file_time_type> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "config")) {
        before[entry.path().filename().string()] = entry.last_write_time();
    }
    settleAfterStart = false;
    Start();
    EXPECT_NE(window->Startup().refused.find("config.ini is a FIFO, not a file"), std::string::npos)
        << window->Startup().refused;
    EXPECT_FALSE(window->isVisible());
    window.reset();
    std::map<std::string, std::filesystem::file_time_type> after;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "config")) {
        after[entry.path().filename().string()] = entry.last_write_time();
    }
    EXPECT_EQ(after, before);
}

} // namespace
