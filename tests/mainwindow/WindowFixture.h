// The main window on a virtual mouse and a fresh data folder, headless: notices and progress
// dialogs are recorded instead of shown, the window's timers run on the real event loop.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <future>
#include <gtest/gtest.h>

#include "common/Clock.h"
#include "dialogs/CAttentionDlg.h"
#include "emulator/VirtualMouse.h"
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/MenuPopups.h"
#include "platform/UiGlobals.h"
#include "settings/ConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/StartupLibrary.h"
#include "settings/StartupLoad.h"
#include "support/MouseHolds.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

namespace varlo::test {

// Holds the window's library loader until released: the library arrives when the test says.
// Released at the latest when it goes, so no window waits for it forever.
class LibraryGate {
public:
    ~LibraryGate() { Release(); }
    LibraryLoader::Read Reader() const {
        return [open = open_](const std::filesystem::path& file) {
            open.wait();
            return LoadStartupLibrary(file);
        };
    }
    // Holds whatever calls it (the library saver) in the same way.
    std::function<void()> Hold() const {
        return [open = open_] { open.wait(); };
    }
    void Release() {
        if (!released_) {
            released_ = true;
            opened_.set_value();
        }
    }

private:
    std::promise<void> opened_;
    std::shared_future<void> open_ = opened_.get_future().share();
    bool released_ = false;
};

class WindowFixture : public testing::Test {
protected:
    WindowFixture() { ResetUiGlobals(); }
    ~WindowFixture() override {
        window.reset();
        ResetUiGlobals();
    }

    // Builds and initialises the window; `prepare` may write files into the data folder first.
    void Start(std::initializer_list<MouseUnit> units = {MouseUnit::Wired}, float scale = 0) {
        for (MouseUnit unit : units) {
            mouse.plug(unit);
        }
        WindowServices services;
        services.startup.dataFolder = folder.path();
        services.startup.languageSeedFolder = sourceResources() / "lang";
        services.backend = &mouse;
        services.clock = &clock;
        services.useTray = withTray;
        services.trayAvailable = [] { return true; }; // only asked when withTray
        services.startHidden = startHidden;
        services.startup.chosenDataFolder = chosenDataFolder;
        services.uiScale = scale;
        services.readLibrary = readLibrary;
        services.beforeLibrarySave = beforeLibrarySave;
        window = std::make_unique<CVarloDlg>(std::move(services));
        window->noticePresenter = [this](const QString& message) {
            notices.push_back(message);
            return 1;
        };
        window->progressPresenter = [this] { ++progressShown; };
        window->Initialise();
        if (waitForLibrary && window->Startup().refused.empty()) { // a refused start reads none
            WaitForLibrary();
        }
        if (settleAfterStart) {
            Settle();
        }
    }

    // The library arrives after the first frame, on its own: the event loop runs until it is
    // there.
    void WaitForLibrary() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->LibraryReady(); }, 30000))
            << "the library never arrived";
    }

    // Files as the program would have left them, with `edit` applied to the loaded store (before
    // Start).
    void PrepareFiles(const std::function<void(SettingsStore&)>& edit) {
        SettingsStore store = ReloadedStore();
        edit(store);
        ASSERT_TRUE(SaveConfiguration(store));
        ASSERT_TRUE(SaveAllProfiles(store));
    }

    // The files as the next start reads them: the store, its library and DPI table.
    struct Files {
        SettingsStore store;
        MacroLibrary library;
        DpiTable table;
    };
    std::unique_ptr<Files> LoadFiles() {
        auto files = std::make_unique<Files>();
        StartupOptions options;
        options.dataFolder = folder.path();
        options.languageSeedFolder = sourceResources() / "lang";
        StartupLoad(files->store, files->library, files->table, options);
        return files;
    }
    SettingsStore ReloadedStore() { return std::move(LoadFiles()->store); }

    // The virtual mouse's own memory holds the window's active profile, and the active profile
    // of the files (what the next start reads) as well.
    void ExpectMouseInLine(const std::string& when) {
        EXPECT_EQ(DifferencesFrom(mouse.firmware(MouseUnit::Wired), Profile(), window->Table(),
                                  window->Library(), window->Store().texts),
                  std::vector<std::string>{})
            << when << ", the window's profile";
        const std::unique_ptr<Files> files = LoadFiles();
        SettingsStore& store = files->store; // its buttons follow the library, as at start
        EXPECT_EQ(DifferencesFrom(mouse.firmware(MouseUnit::Wired), store.activeProfile(),
                                  files->table, files->library, store.texts),
                  std::vector<std::string>{})
            << when << ", the files' profile";
    }

    // The next start on the same mouse and data folder: the window ends as the program does
    // (saving what is pending), and a new one starts and settles.
    void Restart() {
        window.reset();
        ResetUiGlobals();
        notices.clear();
        Start();
    }

    // Runs the event loop until the window's pending work (apply timer, posted device work)
    // is done.
    void Settle(int milliseconds = 60) {
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(milliseconds / 4 + 1);
            window->Link().waitForWorker(std::chrono::seconds(5));
        }
        window->FinishLibrarySaves();
        QCoreApplication::processEvents();
    }

    // A click at a design point (times the scale), as the pointer would make it.
    void ClickDesign(int x, int y) {
        const float s = ui().uiScale;
        Click(scaled(x, s), scaled(y, s));
    }
    void Click(int x, int y) {
        (void)window->RenderToImage(); // every paint places the sections first
        window->OnMouseMoveMessage(0, x, y);
        window->HandleLButtonDown(MK_LBUTTON, x, y);
        window->HandleLButtonUp(0, x, y);
    }
    ProfileRecord& Profile() { return window->Profile(); }

    // The popup in a slot, as its class.
    template <typename T> T* PopupIn(int slot) {
        QCoreApplication::processEvents(); // closes that were posted
        return dynamic_cast<T*>(window->Popup(slot));
    }

    // A press and release on a menu entry, after the pointer rested on it.
    void Choose(MenuPopup* menu, int index) {
        ASSERT_NE(menu, nullptr);
        const Point at = menu->ItemCentre(index);
        menu->HandleMouseMove(at.x, at.y);
        menu->HandleLButtonDown(at.x, at.y);
        menu->HandleLButtonUp(at.x, at.y);
        QCoreApplication::processEvents();
    }

    // A click at a design point of a dialog, through its own pointer handling.
    static void ClickIn(CDlgBase& dialog, int x, int y) {
        const float s = ui().uiScale;
        const int px = scaled(x, s);
        const int py = scaled(y, s);
        dialog.OnMouseMoveMessage(0, px, py);
        dialog.OnLButtonDownMessage(MK_LBUTTON, px, py);
        dialog.HandleLButtonUp(0, px, py);
    }

    // Acts on the next dialog of class D to run modally; the opener's modal run waits for it.
    // A dialog that never shows fails the test after five seconds.
    template <typename D> void WhenShown(std::function<void(D&)> act) {
        auto* timer = new QTimer(qApp);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, started, act] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<D*>(widget);
                // A guarded pointer forgets a dialog that is gone, even when the next one is
                // built at the same address.
                const bool seen = std::any_of(claimed_.begin(), claimed_.end(),
                                              [widget](const auto& p) { return p == widget; });
                if (dialog != nullptr && dialog->IsModalRunning() && !seen) {
                    claimed_.emplace_back(widget);
                    timer->stop();
                    timer->deleteLater();
                    act(*dialog);
                    return;
                }
            }
            if (started->elapsed() > 5000) {
                ADD_FAILURE() << "no dialog of the expected class showed";
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start(2);
    }
    // Notices shown as dialogs (from inside other dialogs): recorded and closed.
    void TakeNotices(int count) {
        for (int i = 0; i < count; ++i) {
            WhenShown<CAttentionDlg>([this](CAttentionDlg& notice) {
                dialogNotices.push_back(notice.message());
                notice.EndDialog(IDOK);
            });
        }
    }

    // Command byte and payload of each report.
    struct Sent1 {
        uint8_t command;
        std::vector<uint8_t> payload;
        bool operator==(const Sent1&) const = default;
    };
    std::vector<Sent1> Commands() {
        std::vector<Sent1> out;
        for (const auto& report : Sent()) {
            const size_t length = std::min<size_t>(report.at(6), report.size() - 7);
            out.push_back({report.at(2), {report.begin() + 7, report.begin() + 7 + length}});
        }
        return out;
    }

    // The set-feature reports since the last call.
    std::vector<std::vector<uint8_t>> Sent() {
        std::vector<std::vector<uint8_t>> reports;
        const auto trace = mouse.trace();
        for (size_t i = consumed_; i < trace.size(); ++i) {
            if (trace[i].direction == '>') {
                reports.push_back(trace[i].bytes);
            }
        }
        consumed_ = trace.size();
        return reports;
    }
    void Mark() { consumed_ = mouse.trace().size(); }

    TempFolder folder;
    VirtualClock clock;
    VirtualMouse mouse{clock};
    std::unique_ptr<CVarloDlg> window;
    std::vector<QString> notices;
    std::vector<QString> dialogNotices;
    bool withTray = false;    // a desktop with a notification area
    bool startHidden = false; // --hidden
    // The data folder as --data-dir or $VARLO_DATA_DIR gave it (empty: the default one).
    std::filesystem::path chosenDataFolder;
    bool settleAfterStart = true;
    bool waitForLibrary = true;      // Start returns once the library arrived
    LibraryLoader::Read readLibrary; // empty: the program's own loader
    std::function<void()> beforeLibrarySave;
    int progressShown = 0;

private:
    size_t consumed_ = 0;
    std::vector<QPointer<QWidget>> claimed_;
};

} // namespace varlo::test
