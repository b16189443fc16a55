// varloctl's commands carried out by the running window: what the command changes is on the
// window's page, on the mouse's wire and in the files, and the window never writes it back.
#include "WindowFixture.h"

#include <QThread>
#include <algorithm>
#include <map>

#include "common/GuardedSave.h"
#include "common/Utf16.h"
#include "dialogs/CEditProfileDlg.h"
#include "macros/MacroLibraryFile.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/RemoteCommands.h"
#include "mainwindow/WindowIds.h"
#include "ui/CPowerManageButton.h"

namespace varlo::test {
namespace {

class RecordedReply : public CommandReply {
public:
    void Output(std::string_view text) override { out.append(text); }
    void Error(std::string_view text) override { err.append(text); }
    void Finish(int code) override {
        status = code;
        if (onFinish) {
            onFinish();
        }
    }
    bool open() const override { return !gone; }
    void Leave() {
        gone = true;
        if (onClosed) {
            auto closed = std::move(onClosed);
            closed();
        }
    }
    std::string out;
    std::string err;
    std::optional<int> status;
    bool gone = false;
    std::function<void()> onFinish;
};

class RemoteCommandsTest : public WindowFixture {
protected:
    void StartWithCommands(const std::function<void(SettingsStore&)>& prepare = nullptr,
                           std::initializer_list<MouseUnit> units = {MouseUnit::Wired}) {
        if (prepare) {
            PrepareFiles(prepare);
        }
        Start(units);
        commands = std::make_unique<RemoteCommands>(*window);
        Mark();
    }
    ~RemoteCommandsTest() override { commands.reset(); }

    // The commands hold the window: they end before it does, and come back with the next one.
    void RestartWithCommands() {
        commands.reset();
        Restart();
        commands = std::make_unique<RemoteCommands>(*window);
    }

    std::shared_ptr<RecordedReply> Run(std::vector<std::string> arguments,
                                       const std::string& workingFolder = "/") {
        auto reply = std::make_shared<RecordedReply>();
        commands->Run({workingFolder, std::move(arguments)}, reply);
        for (int waited = 0; !reply->status && waited < 5000; waited += 10) {
            QTest::qWait(10);
        }
        return reply;
    }
    std::vector<uint8_t> CommandBytes() {
        std::vector<uint8_t> bytes;
        for (const Sent1& report : Commands()) {
            bytes.push_back(report.command);
        }
        return bytes;
    }
    int PowerDialLevel() { return window->Find<CPowerManageButton>(ids::PowerDial)->level; }

    std::unique_ptr<RemoteCommands> commands;
};

TEST_F(RemoteCommandsTest, ACommandReachesThePageTheWireAndTheFilesAndIsNeverUndone) {
    StartWithCommands([](SettingsStore& store) {
        store.profiles[0].setPowerDownTime(9);
        store.profiles[2].setPowerDownTime(4);
        store.profiles[2].buttons[2] = {u"Mute", {0x80, 0xE2, 0x00}, 0, {}};
    });
    // A profile that only an import brings, with another power time and button.
    const std::filesystem::path imported = folder / "from-elsewhere.psf";
    {
        SettingsStore other = ReloadedStore();
        other.profiles[0].setPowerDownTime(6);
        other.profiles[0].buttons[3] = {u"Play/Pause", {0x80, 0xCD, 0x00}, 0, {}};
        ASSERT_TRUE(ExportProfile(other, 0, imported));
    }
    struct Case {
        std::vector<std::string> arguments;
        int power;                    // on the page and in the active profile afterwards
        int active;                   // the active profile afterwards
        std::vector<uint8_t> reports; // command bytes on the wire
    } cases[] = {
        {{"set", "power=3"}, 3, 0, {CMD_POWER}},
        {{"profile", "active", "2"}, 4, 2, {CMD_BUTTON, CMD_POWER}},
        {{"profile", "active", "0"}, 3, 0, {CMD_BUTTON, CMD_POWER}},
        // Relative to the caller's working folder, into the active profile.
        {{"profile", "import", "0", imported.filename().string()}, 6, 0, {CMD_BUTTON, CMD_POWER}},
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments[0] + " " + c.arguments[1];
        const auto reply = Run(c.arguments, folder.path().string());
        ASSERT_EQ(reply->status, 0) << name << ": " << reply->err;
        EXPECT_EQ(window->Store().activeProfileIndex(), c.active) << name;
        EXPECT_EQ(PowerDialLevel(), c.power) << name;
        EXPECT_EQ(CommandBytes(), c.reports) << name;
        // Saved before the answer: the files hold it while the window runs.
        const SettingsStore saved = ReloadedStore();
        EXPECT_EQ(saved.activeProfileIndex(), c.active) << name;
        EXPECT_EQ(saved.activeProfile().settingNumber(PS_PowerDownTime), c.power) << name;
    }
    EXPECT_EQ(Profile().buttons[3].label, u"Play/Pause");

    // The window's own later save keeps all of it.
    window->Shutdown();
    const SettingsStore saved = ReloadedStore();
    EXPECT_EQ(saved.activeProfileIndex(), 0);
    EXPECT_EQ(saved.profiles[0].settingNumber(PS_PowerDownTime), 6);
    EXPECT_EQ(saved.profiles[0].buttons[3].label, u"Play/Pause");
    EXPECT_EQ(saved.profiles[2].buttons[2].label, u"Mute");
}

TEST_F(RemoteCommandsTest, CommandsThatComeBeforeTheLibraryAreCarriedOutOnceItIsThere) {
    const std::string copy = (folder.path() / "reload.mkf").string();
    const std::string other = (folder.path() / "jump.mkf").string();
    for (const char16_t* name : {u"Reload", u"Jump"}) {
        MacroLibrary library;
        MacroItemLocation at = MacroItemLocation::none();
        ASSERT_GE(library.AddMacroAtSelection(name, at), 0);
        library.ItemAt(at)->macro->InsertAction(0, makeDelay(30));
        std::filesystem::create_directories(folder.path() / "config");
        // The library holds Reload; Jump waits in a file of its own.
        ASSERT_TRUE(name[0] == u'R'
                        ? WriteLibraryFile(folder.path() / "config" / "MacroLibraryFile.mlf",
                                           library, MacroItemLocation::none())
                        : WriteLibraryFile(other, library, at));
    }
    LibraryGate gate;
    readLibrary = gate.Reader();
    waitForLibrary = false;
    StartWithCommands();
    std::vector<std::shared_ptr<RecordedReply>> replies;
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"macro", "list"},
                                                      {"macro", "export", "1", copy},
                                                      {"macro", "import", other}}) {
        replies.push_back(std::make_shared<RecordedReply>());
        commands->Run({"/", arguments}, replies.back());
    }
    QCoreApplication::processEvents();
    for (const auto& reply : replies) {
        EXPECT_FALSE(reply->status) << "answered from an empty library";
    }

    gate.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies[2]->status.has_value(); }, 10000));
    for (const auto& reply : replies) {
        EXPECT_EQ(reply->status, 0) << reply->err;
    }
    EXPECT_NE(replies[0]->out.find("Reload"), std::string::npos) << replies[0]->out;
    // What the command added joined the library the file held, in the file.
    MacroLibrary saved;
    MacroItemLocation ignored;
    ASSERT_TRUE(ReadLibraryFile(folder.path() / "config" / "MacroLibraryFile.mlf", saved, ignored));
    EXPECT_EQ(saved.VisibleRowCount(), 2);
}

TEST_F(RemoteCommandsTest, AnswersAreVarloctlsOwn) {
    StartWithCommands();
    const int power = Profile().settingNumber(PS_PowerDownTime);
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* out; // a part of the standard output
        const char* err; // a part of the standard error
    } cases[] = {
        {{"--json", "profile", "active"}, 0, "{\"active\":0}", ""},
        {{"set", "power=11"}, 1, "", "varloctl: power=11: must be 1 to 10"},
        {{"profile", "show", "x"}, 2, "", "Could not convert"},
        {{"profile", "import", "1", "/nonexistent.psf"}, 1, "", "is not a readable profile"},
        {{"--help"}, 0, "varloctl", ""},
        {{"init"}, 0, "Lan_EN.txt\nSensor", ""},
    };
    for (const auto& c : cases) {
        const auto reply = Run(c.arguments);
        const std::string name = c.arguments.back();
        EXPECT_EQ(reply->status, c.status) << name << ": " << reply->err;
        EXPECT_NE(reply->out.find(c.out), std::string::npos) << name << ": " << reply->out;
        EXPECT_NE(reply->err.find(c.err), std::string::npos) << name << ": " << reply->err;
    }
    EXPECT_EQ(Profile().settingNumber(PS_PowerDownTime), power); // a refused value changes nothing
    EXPECT_TRUE(Commands().empty());
}

TEST_F(RemoteCommandsTest, AWatchStreamsTheMousesOwnChangesUntilTheCallerLeaves) {
    StartWithCommands();
    auto reply = std::make_shared<RecordedReply>();
    commands->Run({"/", {"watch"}}, reply);
    mouse.pressDpiButton(MouseUnit::Wired, 3, 2);
    for (int waited = 0; reply->out.find("push") == std::string::npos && waited < 5000;
         waited += 10) {
        QTest::qWait(10);
    }
    EXPECT_NE(reply->out.find("push: DPI level 3, report rate 500Hz"), std::string::npos)
        << reply->out;
    EXPECT_FALSE(reply->status);
    EXPECT_EQ(commands->running(), 1);
    reply->Leave();
    EXPECT_TRUE(QTest::qWaitFor([this] { return commands->running() == 0; }));
}

TEST_F(RemoteCommandsTest, AFailedSaveIsAnsweredFirstAndShownAfter) {
    StartWithCommands();
    const auto config = folder / "config" / "config.ini";
    std::filesystem::remove(config);
    std::filesystem::create_directory(config); // nothing can be written there now
    bool answered = false;
    bool noticeBeforeAnswer = false;
    window->noticePresenter = [&](const QString& message) {
        // In the window this is a modal notice: shown before the answer, it would hold it.
        noticeBeforeAnswer = noticeBeforeAnswer || !answered;
        notices.push_back(message);
        return 1;
    };
    auto reply = std::make_shared<RecordedReply>();
    commands->Run({"/", {"set", "power=3"}}, reply);
    answered = true; // what the command says is written; the status follows the mouse
    EXPECT_NE(reply->err.find("config.ini"), std::string::npos) << reply->err;
    ASSERT_TRUE(QTest::qWaitFor([&reply] { return reply->status.has_value(); }, 5000));
    EXPECT_EQ(reply->status, 1);
    Settle();
    EXPECT_FALSE(noticeBeforeAnswer);
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("config.ini"))) << notices[0].toStdString();
}

// Another program turned off motion wake in the active profile's file before the command came;
// the window has not read it yet. The command's own save keeps that version beside the file
// rather than counting it as the window's and writing over it.
TEST_F(RemoteCommandsTest, AnEditAnotherProgramMadeBeforeTheCommandIsKeptBesideTheFile) {
    StartWithCommands();
    const std::filesystem::path file = folder / "config" / "default0.psf";
    {
        ProfileRecord theirs;
        ASSERT_TRUE(ReadProfileFile(file, theirs));
        theirs.setMotionWakeup(0);
        ASSERT_TRUE(WriteProfileFile(theirs, file));
    }
    const auto reply = Run({"set", "power=3"});
    ASSERT_EQ(reply->status, 0) << reply->err;
    Settle();

    const std::filesystem::path copy(file.string() + kTheirsSuffix);
    ASSERT_TRUE(std::filesystem::exists(copy));
    ProfileRecord kept;
    ASSERT_TRUE(ReadProfileFile(copy, kept));
    EXPECT_EQ(kept.settingValue(PS_MotionWakeup), u"0");
    ProfileRecord saved;
    ASSERT_TRUE(ReadProfileFile(file, saved));
    EXPECT_EQ(saved.settingNumber(PS_PowerDownTime), 3);
}

// Another program edits a file while the window runs; a command the window carries out then
// changes that file or another one. The other program's edit is never written over: it stays in
// the file (read back, or not touched) or is kept beside it as a numbered copy.
TEST_F(RemoteCommandsTest, EveryCommandKeepsAnotherProgramsEditOfAnyFile) {
    const std::filesystem::path config = folder / "config";
    const std::filesystem::path imported = folder / "elsewhere.psf";
    const std::filesystem::path macroFile = folder / "one.mkf";
    StartWithCommands();
    ASSERT_TRUE(ExportProfile(ReloadedStore(), 2, imported));
    {
        MacroLibrary library;
        MacroItemLocation at = MacroItemLocation::none();
        library.AddMacroAtSelection(u"Keep", at);
        ASSERT_TRUE(
            WriteLibraryFile(config / "MacroLibraryFile.mlf", library, MacroItemLocation::none()));
        library.AddMacroAtSelection(u"Imported", at);
        ASSERT_TRUE(WriteLibraryFile(macroFile, library, at));
    }
    const auto edit = [&config](const std::string& file, const std::string& marker) {
        const std::filesystem::path path = config / file;
        if (file == "MacroLibraryFile.mlf") {
            MacroLibrary library;
            MacroItemLocation ignored;
            ASSERT_TRUE(ReadLibraryFile(path, library, ignored));
            library.ItemAt({0, 0, 0, 0})->name = fromUtf8(marker);
            ASSERT_TRUE(WriteLibraryFile(path, library, MacroItemLocation::none()));
            return;
        }
        std::vector<std::string> lines = readLines(path);
        for (std::string& line : lines) {
            for (const char* key : {"ProfileName=", "DataChange="}) {
                if (line.starts_with(key)) {
                    line = key + marker;
                }
            }
        }
        writeLines(path, lines);
    };
    const auto kept = [&config](const std::string& file, const std::string& marker) {
        for (const auto& entry : std::filesystem::directory_iterator(config)) {
            const std::string name = entry.path().filename().string();
            if (name != file && !name.starts_with(file + kTheirsSuffix)) {
                continue;
            }
            for (const std::string& line : readLines(entry.path())) {
                if (line.find(marker) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    };
    const struct {
        std::vector<std::string> arguments;
        const char* file; // the other program's
    } cases[] = {
        {{"profile", "import", "1", imported.string()}, "default3.psf"},
        {{"profile", "import", "1", imported.string()}, "config.ini"},
        {{"macro", "import", macroFile.string()}, "MacroLibraryFile.mlf"},
        {{"macro", "save"}, "MacroLibraryFile.mlf"},
        {{"set", "power=3"}, "default3.psf"},
        {{"profile", "active", "1"}, "config.ini"},
        {{"profile", "programs", "1", "set", "0", "game.exe"}, "default1.psf"},
        {{"reset"}, "default1.psf"},
    };
    int round = 0;
    std::map<std::string, std::string> lastEdit; // a later edit of theirs replaces their earlier
    for (const auto& c : cases) {
        const std::string marker = "Theirs" + std::to_string(++round);
        edit(c.file, marker);
        lastEdit[c.file] = marker;
        const auto reply = Run(c.arguments);
        EXPECT_EQ(reply->status, 0)
            << c.arguments[0] << " " << c.arguments[1] << ": " << reply->err;
        Settle();
        EXPECT_TRUE(kept(c.file, marker))
            << c.arguments[0] << " " << c.arguments[1] << ", " << c.file;
    }
    window->Shutdown();
    for (const auto& [file, marker] : lastEdit) {
        EXPECT_TRUE(kept(file, marker)) << file << ", after the last save";
    }
}

// A notice only tells: commands go on while it shows. A dialog holding what a person typed
// and did not confirm yet holds them, and the refusal names it.
TEST_F(RemoteCommandsTest, ANoticeHoldsNoCommandADialogWithInputDoesAndIsNamed) {
    StartWithCommands();
    window->noticePresenter = nullptr; // the real, modal notice
    std::shared_ptr<RecordedReply> duringNotice;
    WhenShown<CAttentionDlg>([&](CAttentionDlg& notice) {
        duringNotice = Run({"set", "power=4"});
        notice.EndDialog(IDOK);
    });
    window->ShowNotice(QStringLiteral("Something to read"));
    ASSERT_TRUE(duringNotice);
    EXPECT_EQ(duringNotice->status, 0) << duringNotice->err;
    EXPECT_EQ(ReloadedStore().activeProfile().settingNumber(PS_PowerDownTime), 4);

    std::shared_ptr<RecordedReply> duringInput;
    QString title;
    WhenShown<CEditProfileDlg>([&](CEditProfileDlg& dialog) {
        title = dialog.windowTitle();
        duringInput = Run({"set", "power=5"});
        dialog.EndDialog(IDCANCEL);
    });
    CEditProfileDlg rename(window.get(), window->Texts(), u"Mine");
    static_cast<void>(rename.Ask());
    ASSERT_TRUE(duringInput);
    EXPECT_EQ(duringInput->status, 1);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NE(duringInput->err.find("\"" + title.toStdString() + "\" dialog"), std::string::npos)
        << duringInput->err;
    EXPECT_EQ(ReloadedStore().activeProfile().settingNumber(PS_PowerDownTime), 4);
}

// A switch through the window while the mouse's own DPI button pushes a level and rate before
// the switch's apply: the push changes what the mouse is known to hold of those two only, so the
// apply still sends the new profile's button and DPI steps.
TEST_F(RemoteCommandsTest, APushWhileASwitchWaitsKeepsTheSwitchsReports) {
    StartWithCommands([](SettingsStore& store) {
        store.profiles[1] = store.profiles[0];
        store.profiles[1].setProfileName(u"Games");
        store.profiles[1].buttons[2] = {u"Back", {0x10, 0x08, 0x00}, 0, {}};
        store.profiles[1].dpi.dpiLevel[0] = 0x0A;
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return mouse.inputReaders(MouseUnit::Wired) > 0; }));
    auto reply = std::make_shared<RecordedReply>();
    commands->Run({"/", {"profile", "active", "1"}}, reply);
    ASSERT_TRUE(window->TimerRunning(ids::TIMER_APPLY)); // the switch's apply waits 20 ms
    mouse.pressDpiButton(MouseUnit::Wired, 4, 4);        // level 4, 250 Hz
    // The push is handled before that timer runs: only posted work, no timers, until then.
    QElapsedTimer waited;
    waited.start();
    while (Profile().pollingRateName != u"250Hz" && waited.elapsed() < 5000) {
        QCoreApplication::sendPostedEvents();
        QThread::yieldCurrentThread();
    }
    ASSERT_EQ(Profile().pollingRateName, u"250Hz");
    ASSERT_TRUE(window->TimerRunning(ids::TIMER_APPLY));
    ASSERT_TRUE(QTest::qWaitFor([&reply] { return reply->status.has_value(); }, 5000));
    EXPECT_EQ(reply->status, 0) << reply->err;
    Settle();
    EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_BUTTON, CMD_DPI}));
    const VirtualFirmware held = mouse.firmware(MouseUnit::Wired);
    EXPECT_EQ(held.buttons[2], (std::array<uint8_t, 3>{0x10, 0x08, 0x00}));
    EXPECT_EQ(held.dpi[0] >> 4, 4); // the level the mouse chose stays
    EXPECT_EQ(held.reportInterval, 4);
    EXPECT_EQ(Profile().dpi.currentDpiLevel, 3);
    window->OnTimer(ids::TIMER_SAVE);
    ExpectMouseInLine("after the switch");
    // The next start finds the mouse holding what the files say: it sends nothing.
    Mark();
    RestartWithCommands();
    EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_STATUS}));
    ExpectMouseInLine("after a restart");
}

// Commands that come while the mouse still takes earlier reports wait for one apply: a field
// set three times goes out once, with its last value, and every command is answered, each once
// the mouse holds what it asked for; the files and the next start agree.
TEST_F(RemoteCommandsTest, CommandsWhileTheMouseIsBusyShareOneApplyAndAreAnsweredWhenItHoldsThem) {
    StartWithCommands([](SettingsStore& store) { store.profiles[0].setPowerDownTime(2); });
    mouse.holdWrites(true);
    std::vector<std::shared_ptr<RecordedReply>> replies;
    std::map<size_t, int> powerAtAnswer; // by command
    const auto run = [&](std::vector<std::string> arguments) {
        auto reply = std::make_shared<RecordedReply>();
        reply->onFinish = [this, &powerAtAnswer, index = replies.size()] {
            powerAtAnswer[index] = mouse.firmware(MouseUnit::Wired).power[0];
        };
        commands->Run({"/", std::move(arguments)}, reply);
        replies.push_back(reply);
    };
    run({"set", "motion-wakeup=0"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return mouse.heldWrites() == 1; }, 5000));
    // Each in an apply period of its own, all while the mouse has not taken the first report.
    for (const char* power : {"power=3", "power=5", "power=8"}) {
        run({"set", power});
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerRunning(ids::TIMER_APPLY); }));
    }
    EXPECT_TRUE(std::none_of(replies.begin(), replies.end(),
                             [](const auto& reply) { return reply->status.has_value(); }));
    mouse.holdWrites(false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(replies.begin(), replies.end(),
                               [](const auto& reply) { return reply->status.has_value(); });
        },
        5000));
    for (const auto& reply : replies) {
        EXPECT_EQ(reply->status, 0) << reply->err;
        EXPECT_EQ(reply->err, "");
    }
    const std::vector<Sent1> sent = Commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, CMD_MOTION_WAKE);
    EXPECT_EQ(sent[1].command, CMD_POWER);
    EXPECT_EQ(mouse.firmware(MouseUnit::Wired).power[0], 8);
    // The three sets were answered with 8 on the mouse.
    for (size_t set = 1; set <= 3; ++set) {
        EXPECT_EQ(powerAtAnswer[set], 8) << "set " << set;
    }
    EXPECT_EQ(ReloadedStore().activeProfile().settingNumber(PS_PowerDownTime), 8);
    Mark();
    RestartWithCommands();
    EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_STATUS}));
    ExpectMouseInLine("after a restart");
}

// A change made through the window while the mouse is away is said to be only saved, and every
// report it touched goes out when the mouse is plugged in (the wake-up too).
TEST_F(RemoteCommandsTest, AChangeWithoutTheMouseIsOnlySavedAndReachesItWhenPluggedIn) {
    StartWithCommands(nullptr, {});
    const auto reply = Run({"set", "motion-wakeup=0", "dpi.color.0=123456"});
    EXPECT_EQ(reply->status, 0) << reply->err;
    EXPECT_NE(reply->err.find("no mouse is connected: the change is only saved"), std::string::npos)
        << reply->err;
    mouse.plug(MouseUnit::Wired);
    Settle(200);
    const VirtualFirmware held = mouse.firmware(MouseUnit::Wired);
    EXPECT_EQ(held.motionWake, 0);
    EXPECT_EQ(std::vector<uint8_t>(held.dpiColours.begin(), held.dpiColours.begin() + 3),
              (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    ExpectMouseInLine("at the plug");
    // With the mouse there, the same command says nothing of the kind.
    const auto connected = Run({"set", "motion-wakeup=1"});
    EXPECT_EQ(connected->status, 0);
    EXPECT_EQ(connected->err, "");
    Mark();
    RestartWithCommands();
    EXPECT_EQ(CommandBytes(), (std::vector<uint8_t>{CMD_STATUS}));
    ExpectMouseInLine("after a restart");
}

} // namespace
} // namespace varlo::test
