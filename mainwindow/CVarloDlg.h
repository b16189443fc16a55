// The main window: every control of the active profile on one skinned surface, the right
// column's accordion, the menus, the timers that carry all deferred work, the device link it
// drives, the tray icon and the on-screen display.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <functional>

#include "desktop/LowBatteryWatch.h"
#include "desktop/VarloOptions.h"
#include "settings/DataFolderSave.h"
#include <memory>
#include <string>
#include <vector>

#include "device/DeviceLink.h"
#include "mainwindow/PageHost.h"
#include "mainwindow/SectionLayout.h"
#include "mainwindow/StartupPreload.h"
#include "platform/ScreenMetrics.h"
#include "platform/TrayIcon.h"
#include "settings/LibrarySaver.h"
#include "settings/StartupLibrary.h"
#include "settings/StartupLoad.h"

class QScreen;

namespace varlo {

class COSDDialog;
class Page;
class ButtonPage;
class DpiPage;
class LightingPage;
class PerformancePage;
class PowerPanel;
class ProfileBar;
class ProgramFollowing;
class WindowTaskPoster;

// What the window is given by the program: where the files are, and the mouse to talk to.
struct WindowServices {
    StartupOptions startup; // data folder, executable folder, language seeds
    HidBackend* backend = nullptr;
    Clock* clock = nullptr;
    WireTrace trace;     // every report, when --trace
    bool useTray = true; // false: no notification area (or tests)
    // Whether the desktop has a notification area now; empty: ask the desktop.
    std::function<bool()> trayAvailable;
    bool startHidden = false; // --hidden (shown anyway without a tray)
    float uiScale = 0;        // 0: from the screen (2 above 2500 pixels); pictures force it
    // The files, skins and background, already loading (the program starts it first); without
    // it the window loads them itself.
    std::shared_future<std::shared_ptr<StartupBundle>> preload;
    // How the loader reads the library after the first frame; empty: LoadLibraryGivingWay.
    LibraryLoader::Read readLibrary;
    // Runs on the library saver's thread before each save (tests hold the save there).
    std::function<void()> beforeLibrarySave;
};

class CVarloDlg : public PageHost, public DeviceListener {
public:
    // The window's size in design units (times the scale on the screen).
    static constexpr int kDesignWidth = 1127;
    static constexpr int kDesignHeight = 740;

    explicit CVarloDlg(WindowServices services);
    ~CVarloDlg() override;

    // The window initialisation, in the order the later steps rely on.
    void Initialise();
    // Every way out ends here: a pending save is written, the mouse's handles closed, the tray
    // icon removed. Runs once.
    void Shutdown();
    // Ends the program: every open dialog is closed, then the event loop (Shutdown follows).
    // Nothing on the way out waits for the user: a save that fails is said on standard error
    // and in a desktop notification, never in a notice.
    void EndProgram();
    void ShowMainWindow();

    // ---- what the pages share ----------------------------------------------------------
    void CreateControls(Rect client) override; // CreatePageControls
    void DrawBackground(QPainter& dc, Rect client) override;
    void RefreshPages() override;
    void CollectPageValues() override;
    void ScheduleApply(ReportGroup group) override;
    void MarkDirty(ReportGroup group) override;
    // Every group of the active profile, only what differs sent (DeviceLink::ScheduleWholeProfile).
    void ScheduleWholeProfile() override;
    void ShowOpenSections();
    // Places the sections by the open headers (what every paint does first).
    void PlaceSections();
    OpenSections openSections() const;
    bool SectionOpen(int header) const override;
    // The design origin of a section's controls (846, header top + 25).
    Point SectionOrigin(int header) const override;

    // The menus: the popup in `slot` closed, the new one created at a client rectangle (device
    // pixels) turned into screen coordinates, stored in the slot, its choice going to `onChoice`.
    MenuPopup* OpenMenu(int slot, std::unique_ptr<MenuPopup> popup, Rect client,
                        MenuPopup::Choice onChoice, std::function<void()> onDeactivated) override;
    // The button-function menu's placement: left + 161, bottom - 20, pulled up when it would
    // leave the usable screen (clamp offsets as the opener gives them). Device pixels.
    Rect PopupAnchorRule(const Rect& box, int clampHeight, int clampTop) const override;
    bool PopupWasClamped(const Rect& box, int clampHeight) const override;
    int UsableHeight() const override { return metrics_.workArea.y() + metrics_.workArea.height(); }

    // A notice with one text (the attention dialog); tests may take notices themselves.
    int ShowNotice(const QString& message) override;
    // A desktop notification, never waited for; the tray's balloon when no service takes it.
    void NotifyDesktop(const QString& title, const QString& body);
    int desktopNotifications = 0; // sent to the desktop since the start, the last one included
    int rescales = 0;             // scale changes after the start (another screen)
    int trayBalloons = 0;         // of those, said by the tray instead
    std::function<int(const QString&)> noticePresenter;
    // The progress dialog after reports went out; tests may count instead.
    std::function<void()> progressPresenter;

    SettingsStore& Store() override { return store_; }
    ProfileRecord& Profile() override { return store_.activeProfile(); }
    const TextTable& Texts() const override { return store_.texts; }
    QString Text(int number) const override;
    DpiTable& Table() override { return table_; }
    MacroLibrary& Library() override { return *library_; }
    // The library arrives after the first frame (mainwindow/WindowLibrary.cpp).
    bool LibraryReady() const { return libraryReady_; }
    void WhenLibraryReady(std::function<void()> then) override;
    // Once the library is there (varloctl's commands that waited for it).
    std::function<void()> afterLibraryReady;
    DeviceLink& Link() { return *link_; }
    HidBackend& Backend() { return *services_.backend; }
    const StartupReport& Startup() const { return startupReport_; }
    const ScreenMetrics& Metrics() const { return metrics_; }
    // The steps of the initialisation as they ran (tests read the order).
    const std::vector<std::string>& InitSteps() const { return initSteps_; }

    ButtonPage& Buttons() { return *buttons_; }
    DpiPage& Dpi() { return *dpi_; }
    LightingPage& Lighting() { return *lighting_; }
    PerformancePage& Performance() { return *performance_; }
    ProfileBar& Profiles() { return *profiles_; }
    ProgramFollowing& Following() override { return *following_; }
    // The on-screen display with the active profile's name (a switch the program in front made).
    void ShowProfileOsd() override;
    // Profiles follow the program in front (the tray's entry; kept in varlo.conf).
    void SetFollowPrograms(bool on);
    COSDDialog* Osd() const { return osd_.get(); }
    TrayIcon& Tray() { return tray_; }
    int osdCountdown = 0;
    int refreshCount = 0;
    int refreshesOffThread = 0;
    bool quitRequested = false;
    // No mouse: the window is hidden and the tray icon waits for one (where there is a tray).
    bool waitingForMouse() const { return waitingForMouse_; }
    // Varlo's own settings (autostart, the low-battery level) and the warning they drive.
    VarloOptions options;
    LowBatteryWatch lowBattery;
    int lowBatteryWarnings = 0; // told to the desktop or the tray since the start
    // The macro manager could not write the library file: the next save writes it.
    bool libraryUnsaved = false;
    // The macro manager shows the library: nothing may replace it in memory meanwhile.
    bool macroManagerOpen = false;
    // The macro manager's saves of the library: never over another program's newer file (the
    // manager's owner reads that file once the manager is closed).
    SaveResult SaveLibraryForManager() override;
    // Waits for the library saves given so far and takes them (before a save of its own, at the
    // end; tests before they look at the file).
    void FinishLibrarySaves();
    void RunMacroManager(const std::function<bool()>& run) override;
    // How the program ends after EndProgram (the event loop's quit; tests record it).
    std::function<void()> onEndProgram;
    // After a press of the mouse's own buttons was shown, and after each status reply (a
    // varloctl watch through the window).
    std::function<void()> afterPush;
    std::function<void()> afterStatus;
    // The device worker took or finished steps (a varloctl command's answer may be due).
    std::function<void()> afterWorkerProgress;
    // Saves what is pending now; a failure is said once and stays pending.
    SaveResult SaveNow() override;
    void LibraryChanged() override { libraryUnsaved = true; }
    void SayFailedSave(const SaveResult& result) override { saveFailed(result); }
    // The same for a caller that answers someone else first (a varloctl command): the notices
    // the save has show once it has returned, never while the caller waits.
    SaveResult SaveNowThenSay();
    // Called once, after the first frame reached the screen (the start-up benchmark).
    std::function<void()> onFirstFrame;

    // ---- the window's own events --------------------------------------------------------
    void OnTimer(int id) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
    void OnMouseMoveMessage(UINT flags, int x, int y) override;

    // ---- keyboard and screen readers (WindowAccessibility.cpp) ---------------------------
    void DescribeControl(const CControlBase& control, ControlDescription& d) const override;
    ReadingKey ReadingKeyOf(const CControlBase& control) const override;
    bool StepHostControl(CControlBase& control, int delta) override;
    // What a menu opened in a slot is about: its opener's name, or the entry of its submenu.
    QString MenuTitle(int slot) const;

    // ---- DeviceListener ----------------------------------------------------------------
    void startApplyTimer() override;
    void startSaveTimer() override;
    void startWatchdogTimer() override;
    void showProgress() override;
    void refreshPages() override { RefreshPages(); }
    void showOsd() override;
    void sensorChanged() override;
    void connectionLost() override;
    void connectionMade() override;
    void batteryDisplay(int level, int chargeState, int animationStep) override;
    void statusRead() override;
    void workerProgress() override {
        if (afterWorkerProgress) {
            afterWorkerProgress();
        }
    }
    // What the link saves at once (a factory reset, another sensor) goes through the window's
    // own save; its notices show once the link's work has returned.
    SaveResult saveNow() override { return SaveNowThenSay(); }
    void saveFailed(const SaveResult& result);
    void reportRefused() override;
    void saveLater() override;
    void notice(const std::string& sentence) override;

    // Waits for the worker to finish an apply's reports before the progress dialog shows.
    static constexpr int kProgressCheckTimer = 90;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Step(const char* name) { initSteps_.emplace_back(name); }
    // Once, after the first frame (or at once when started hidden).
    void GiveBackStartupMemory();
    bool HasTray() const;
    // The data folder's files, each only when it changed and never over another program's
    // newer version (DataFolderSave). With `follow`, the pages and the mouse take what was read
    // back and the copies kept beside are said in a notice.
    SaveResult SaveDataFolder(bool follow);
    void FollowReadBack(const DataFolderSave& result, int activeBefore);
    void SayTheirsKept(const std::vector<std::string>& sentences, bool notice);
    void ShowOnScreenDisplay();
    void HideWindow();
    // The close (`close`) or minimise button: hidden to the tray, or the end without one.
    void OnWindowButton(bool close);
    // A section header opens its section by the accordion rule.
    void OnHeaderClick(int id);
    // The window's own posted work, run on its thread in the order posted.
    void RunProgress();
    void ShowRefusedNotice();
    void ShowStartNotices();
    void ShowLaterNotices();
    void OnDeviceLost();
    // The mouse is not there: said in a notification (`title`), the window hidden, the tray
    // icon waits; a mouse arriving ends the wait.
    void WaitForTheMouse(int title);
    void CloseEveryDialog();
    void PlaceWindow();
    // The scale follows the screen the window is on (mainwindow/WindowScale.cpp).
    void FollowScreens();
    void OnScreenChanged(QScreen* screen);
    void Rescale(float scale);
    // The scale step the background is drawn for, and its picture there with the panel frame.
    double BackgroundStep() const;
    void ReloadBackground();
    void AddTrayIcon();
    // Asks the desktop for a notification area without waiting for it; the icon comes when it
    // answers (now, or when a panel appears later).
    void WatchForTheTray();
    void SetAutostart(bool on);
    // varlo.conf with one change, on top of another program's newer file.
    SaveResult SaveOptionsWith(const std::function<void(VarloOptions&)>& change);
    void WarnLowBattery(int level);
    void FactoryReset();
    QString DescribeSaveFailure(const SaveResult& result, int heading) const;
    // The last word of a program that could not save: standard error and, once, the desktop.
    void TellFailureOnTheWayOut(const SaveResult& result);

    WindowServices services_;
    SettingsStore store_;
    std::unique_ptr<MacroLibrary> library_;
    std::unique_ptr<LibraryLoader> libraryLoader_;
    bool libraryReady_ = false;
    std::vector<std::function<void()>> libraryWaiters_;
    void StartLibraryLoad();
    // On the window's thread, once the loader is done: the library joins the store.
    void TakeLibrary();
    // The manager's saves of the library run on a thread of their own; their outcomes are
    // taken here, on the window's thread, in order.
    std::unique_ptr<LibrarySaver> librarySaver_;
    uint64_t librarySavesTaken_ = 0;
    bool librarySaveCursor_ = false;
    void StartLibrarySave();
    void TakeLibrarySaves();
    DpiTable table_;
    ScreenMetrics metrics_;
    StartupReport startupReport_;
    std::unique_ptr<WindowTaskPoster> poster_;
    std::unique_ptr<DeviceLink> link_;

    std::vector<Page*> pages_;
    std::unique_ptr<ButtonPage> buttons_;
    std::unique_ptr<DpiPage> dpi_;
    std::unique_ptr<LightingPage> lighting_;
    std::unique_ptr<PerformancePage> performance_;
    std::unique_ptr<PowerPanel> power_;
    std::unique_ptr<ProfileBar> profiles_;
    std::unique_ptr<ProgramFollowing> following_;

    RunLengthImage background_;
    QImage panelFrame_; // the sections' panel frame
    TrayIcon tray_;
    std::unique_ptr<COSDDialog> osd_;
    std::vector<std::string> initSteps_;
    bool controlsCreated_ = false;
    int fontHeightAtOne_ = 16; // the language file's control font height, before the scale
    std::vector<ImagePtr> startupSkins_; // the loader's decoded skins, until the first frame
    bool startupMemoryGiven_ = false;
    bool shutDown_ = false;
    bool dragHappened_ = false;
    bool waitingForMouse_ = false;
    // The watchdog sleeps until the status is due, or a second while the shown gauge animates
    // a charge; a tick counts the seconds that passed since it was planned.
    void PlanWatchdog();
    void WatchdogFired();
    // Shown or hidden, a charge started or ended: the watchdog's plan follows.
    void WatchdogNeedChanged();
    // The whole seconds slept since the plan count towards the status.
    void CreditWatchdogSleep();
    QElapsedTimer watchdogPlanned_;
    bool watchdogAnimates_ = false;
    bool saveFailureShown_ = false;
    bool ending_ = false;         // EndProgram or Shutdown has begun
    bool endFailureTold_ = false; // the desktop heard of a failed save on the way out
    bool noticesLater_ = false;   // notices are kept for ShowLaterNotices
    std::vector<QString> laterNotices_;
    bool refusedNoticePending_ = false; // posted or showing
    int refusedAtApply_ = 0;
    int applies_ = 0;
    int refusedNoticeApply_ = -1; // the apply the last refused-report notice was about
};

} // namespace varlo
