#include "mainwindow/CVarloDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <future>
#include <malloc.h>

#include "common/GuardedSave.h"
#include "desktop/Autostart.h"
#include "dialogs/CAttentionDlg.h"
#include "dialogs/CFirmwareResetDlg.h"
#include "dialogs/CProgressBarDlg.h"
#include "macros/MacroLibraryFile.h"
#include "mainwindow/ButtonPage.h"
#include "mainwindow/COSDDialog.h"
#include "mainwindow/DpiPage.h"
#include "mainwindow/LightingPage.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/PerformancePage.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/ProgramFollowing.h"
#include "mainwindow/WindowIds.h"
#include "platform/DesktopNotifications.h"
#include "platform/Images.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "settings/DpiLevels.h"
#include "settings/ReportRates.h"
#include "settings/ValueRules.h"
#include "ui/CCheckButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CSliderControl.h"
#include "ui/ControlTable.h"

namespace varlo {

// Work posted by the device threads runs on the window's thread, in posting order.
class WindowTaskPoster : public TaskPoster {
public:
    explicit WindowTaskPoster(QObject* target) : target_(target) {}
    void post(std::function<void()> task) override {
        QMetaObject::invokeMethod(
            target_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
    }

private:
    QPointer<QObject> target_;
};

namespace {

constexpr int kDesignWidth = 1127;
constexpr int kDesignHeight = 740;

struct Header {
    int id;
    int text;
    int top; // where it is created; the layout moves it
    bool open;
    bool repaintsWindow; // opening or closing it moves the sections below
};
constexpr Header kHeaders[] = {
    {ids::DpiHeader, 11, 47, true, true},        {ids::LightingHeader, 12, 77, true, true},
    {ids::PointerHeader, 14, 137, false, true},  {ids::LiftOffHeader, 19, 137, false, false},
    {ids::DebounceHeader, 272, 0, false, false}, {ids::PollingHeader, 13, 107, false, true},
};

// The section headers' groups.
int groupOf(int header) {
    switch (header) {
    case ids::DpiHeader:
        return 1;
    case ids::LightingHeader:
        return 2;
    case ids::PollingHeader:
        return 4;
    case ids::LiftOffHeader:
        return 5;
    case ids::DebounceHeader:
        return 6;
    default:
        return 3;
    }
}

ControlRow imageButton(int id, Rect rect, int text, const char* normal, const char* hover,
                       int shown = 1) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::ImageButton;
    row.rect = rect;
    row.text = text;
    row.images = {normal, hover};
    row.format = DT_CENTER;
    row.shown = shown;
    return row;
}

ControlRow heading(int id, Rect rect, int text, int shown = 1, bool repaintsWindow = true) {
    ControlRow row;
    row.id = id;
    row.kind = ControlKind::CheckButton;
    row.rect = rect;
    row.text = text;
    row.images = {"header2_nr.png", "header2_ov.png", "header2_nr.png"};
    row.checked = 1;
    row.disabled = 1;
    row.shown = shown;
    row.textInset = 12;
    row.repaintsHost = repaintsWindow;
    // Checked headings draw their pressed image; it is the normal one here, with grey text.
    return row;
}

} // namespace

CVarloDlg::CVarloDlg(WindowServices services)
    : CDlgBase(nullptr, false), services_(std::move(services)),
      library_(std::make_unique<MacroLibrary>()) {
    setWindowTitle(QStringLiteral("Varlo"));
    poster_ = std::make_unique<WindowTaskPoster>(this);
    buttons_ = std::make_unique<ButtonPage>(*this);
    dpi_ = std::make_unique<DpiPage>(*this);
    lighting_ = std::make_unique<LightingPage>(*this);
    performance_ = std::make_unique<PerformancePage>(*this);
    profiles_ = std::make_unique<ProfileBar>(*this);
    following_ = std::make_unique<ProgramFollowing>(*this);
    pages_ = {buttons_.get(), dpi_.get(), lighting_.get(), performance_.get(), profiles_.get()};
}

CVarloDlg::~CVarloDlg() {
    Shutdown();
}

QString CVarloDlg::Text(int number) const {
    return QString::fromStdU16String(store_.texts[number]);
}

// ---- start-up -------------------------------------------------------------------------------

void CVarloDlg::Initialise() {
    // Folders, language, library, configuration and profiles, DPI table: the one start-up load
    // varloctl uses, with the skins and the background decoded beside it.
    if (!services_.preload.valid()) {
        services_.preload = StartPreload(services_.startup, SkinFolder());
    }
    // A BMP goes through Qt's image readers, whose first use looks up their plug-ins: off the
    // path to the first frame (the application exists by now, so another thread may).
    panelFrameLoad_ = std::async(std::launch::async, [] {
        QImage frame;
        QSize size;
        LoadBitmapFile(SkinPath(QStringLiteral("Frame_Lighting_Setting.bmp")), frame, size);
        return frame;
    });
    metrics_ = QueryScreenMetrics();
    ui().uiScale = services_.uiScale > 0 ? services_.uiScale : metrics_.uiScale();
    ui().dpiScale = metrics_.dpiScale();
    Step("screen");
    const std::shared_ptr<StartupBundle> bundle = services_.preload.get();
    services_.preload = {}; // the bundle goes once its parts are taken
    store_ = std::move(bundle->store);
    library_ = std::move(bundle->library);
    table_ = bundle->table;
    startupReport_ = std::move(bundle->report);
    Step("language");
    Step("library");
    Step("configuration");
    Step("dpi-table");
    // The language file was read at scale 1; its font height follows the screen's scale.
    if (startupReport_.language.loaded) {
        store_.texts.font.controlFontHeight = static_cast<int>(
            static_cast<float>(store_.texts.font.controlFontHeight) * ui().uiScale);
    }
    ui().controlFontFace = QString::fromStdU16String(store_.texts.font.controlFontFace);
    ui().controlFontHeight = store_.texts.font.controlFontHeight;
    ui().controlFontCharset = store_.texts.font.controlFontCharset;

    windowWidth = scaled(kDesignWidth, ui().uiScale);
    windowHeight = scaled(kDesignHeight, ui().uiScale);
    InitDialog(); // CreatePageControls, then the host's own initialisation
    // Pressed pictures the first frame draws are decoded then: the loader's stay until it is
    // painted, and afterwards only what the controls hold remains.
    startupSkins_ = std::move(bundle->skins);
    Step("controls");
    setWindowTitle(QStringLiteral("Varlo"));
    PlaceWindow();
    Step("placed");
    ui().openDialogs.fill(nullptr);
    options = LoadVarloOptions(store_.dataFolder, &store_.fingerprints);
    lowBattery.setThreshold(options.lowBatteryPercent);
    lowBattery.setWarned(options.lowBatteryWarned); // once per discharge, not once per start
    AddTrayIcon();
    Step("tray");
    RefreshPages();
    Step("refresh");

    link_ = std::make_unique<DeviceLink>(DeviceLinkServices{
        store_, *library_, table_, *services_.backend, *services_.clock, *poster_, *this});
    if (services_.trace) {
        link_->setTrace(services_.trace, services_.clock->nowMs());
    }
    link_->RegisterDeviceEvents();
    Step("device-events");
    link_->PrepareDeviceImage();
    Step("device-image");
    link_->ScanDevices();
    if (link_->connected() && link_->firstConnectionPending()) {
        link_->clearFirstConnectionPending();
        link_->ReadDeviceStatus();
        RefreshPages();
    }
    Step("scan");
    // Only the mean colour of the background survives under the picture drawn over it, so no
    // second copy of the bitmap is kept.
    background_ = std::move(bundle->background);
    backgroundColor = bundle->backgroundColor;
    backgroundSize = background_.size();
    Step("background");
    SetTimer(ids::TIMER_NO_MOUSE, 2000);
    Step("notice-timer");
    following_->Start(options.followPrograms);
    if (!store_.notices.empty()) {
        PostMessage(MSG_SHOW_NOTICES);
    }
    if (!startupReport_.saved) {
        saveFailed(startupReport_.saved);
    }
    if (isHidden()) {
        GiveBackStartupMemory(); // started in the tray: no first frame to wait for
    }
}

void CVarloDlg::PlaceWindow() {
    const int width = windowWidth;
    const int height = windowHeight;
    const QSize full = metrics_.fullScreen;
    const QPoint origin = metrics_.workArea.topLeft();
    const int x = full.width() > width ? (full.width() - width) / 2 : 0;
    const int y = full.height() > height ? (full.height() - height) / 2 : 0;
    // The design has one size: a window manager's maximise must not stretch it into a corner.
    setFixedSize(width, height);
    move(origin.x() + x, origin.y() + y);
    // Without a notification area the window is never started invisible.
    if (!services_.startHidden || !HasTray()) {
        show();
    }
}

bool CVarloDlg::HasTray() const {
    if (!services_.useTray) {
        return false;
    }
    return services_.trayAvailable ? services_.trayAvailable() : TrayIcon::Available();
}

void CVarloDlg::AddTrayIcon() {
    if (!HasTray()) {
        return;
    }
    std::vector<TrayIcon::Entry> menu;
    menu.push_back({Text(1), [this] { SendMessage(ids::MSG_TRAY_SHOW); }, false, nullptr});
    menu.push_back({Text(411), [this] { SetAutostart(!AutostartEnabled(AutostartFolderOfUser())); },
                    true, [] { return AutostartEnabled(AutostartFolderOfUser()); }});
    menu.push_back({Text(460), [this] { SetFollowPrograms(!options.followPrograms); }, true,
                    [this] { return options.followPrograms; }});
    menu.push_back({QString(), nullptr, false, nullptr});
    menu.push_back({Text(2), [this] { SendMessage(ids::MSG_TRAY_EXIT); }, false, nullptr});
    tray_.Show(QStringLiteral("Varlo"), std::move(menu), [this] { ShowMainWindow(); });
}

void CVarloDlg::SetAutostart(bool on) {
    const std::filesystem::path folder = AutostartFolderOfUser();
    SaveResult saved =
        on ? EnableAutostart(folder, QCoreApplication::applicationFilePath().toStdString())
           : DisableAutostart(folder);
    saved += SaveOptionsWith([on](VarloOptions& changed) { changed.autostart = on; });
    if (!saved) {
        saveFailed(saved);
    }
}

void CVarloDlg::SetFollowPrograms(bool on) {
    const SaveResult saved =
        SaveOptionsWith([on](VarloOptions& changed) { changed.followPrograms = on; });
    following_->SetEnabled(options.followPrograms);
    if (on && !following_->canFollow()) {
        ShowNotice(following_->UnavailableNote());
    }
    if (!saved) {
        saveFailed(saved);
    }
}

SaveResult CVarloDlg::SaveOptionsWith(const std::function<void(VarloOptions&)>& change) {
    // Another program's newer varlo.conf is read first; the change goes on top of it.
    const std::filesystem::path file = VarloOptionsFile(store_.dataFolder);
    std::vector<std::string> kept;
    SaveResult saved;
    for (const bool toggled : {false, true}) {
        if (toggled) {
            change(options);
        }
        const GuardedSave save =
            SaveUnlessChangedElsewhere(store_.fingerprints, file, VarloOptionsBytes(options));
        saved += save.saved;
        if (save.outcome == SaveOutcome::TheirsNewer) {
            options = LoadVarloOptions(store_.dataFolder, &store_.fingerprints);
            lowBattery.setThreshold(options.lowBatteryPercent);
        } else if (save.outcome == SaveOutcome::WrittenBesideTheirs) {
            kept.push_back(DescribeTheirsKept(save, file));
        }
    }
    SayTheirsKept(kept, true);
    return saved;
}

void CVarloDlg::statusRead() {
    if (!link_) {
        return;
    }
    const int warnedBefore = lowBattery.warned();
    const auto level = lowBattery.OnStatus(link_->batteryLevel(), link_->chargeState());
    if (lowBattery.warned() != warnedBefore) {
        // The warnings of this discharge outlive the program. Only that key changes: the file
        // as it is now (another program may have changed its other settings) gets it.
        VarloOptions current = LoadVarloOptions(store_.dataFolder, &store_.fingerprints);
        current.lowBatteryWarned = options.lowBatteryWarned = lowBattery.warned();
        const SaveResult saved = SaveVarloOptions(store_.dataFolder, current, &store_.fingerprints);
        if (!saved) {
            saveFailed(saved);
        }
    }
    if (level) {
        WarnLowBattery(*level);
    }
    if (afterStatus) {
        afterStatus();
    }
}

void CVarloDlg::WarnLowBattery(int level) {
    ++lowBatteryWarnings;
    const QString title = Text(409);
    const QString body = Text(410).replace(QStringLiteral("%1"), QString::number(level));
    NotifyDesktop(title, body);
}

void CVarloDlg::NotifyDesktop(const QString& title, const QString& body) {
    ++desktopNotifications;
    // The desktop's notification service; the tray's balloon where none takes it in time.
    SendDesktopNotification(title, body, this, [this, title, body] {
        ++trayBalloons;
        tray_.ShowMessage(title, body);
    });
}

void CVarloDlg::CreateControls(Rect) {
    if (controlsCreated_) {
        return;
    }
    controlsCreated_ = true;
    const TextTable& texts = store_.texts;
    // Group 0 in the order of the layout table.
    buttons_->CreateMousePicture();
    performance_->CreateLeftColumn();
    CreateControl(
        *this, 0,
        imageButton(ids::CloseButton, {1092, 12, 1107, 27}, -1, "exit_nr.png", "exit_ov.png"),
        texts);
    CreateControl(
        *this, 0,
        imageButton(ids::MinimiseButton, {1072, 12, 1087, 27}, -1, "min_nr.png", "min_ov.png"),
        texts);
    buttons_->CreateControls();
    profiles_->CreateHiddenControls();
    CreateControl(*this, 0, heading(ids::ButtonsHeading, {36, 47, 266, 72}, 9), texts);
    CreateControl(*this, 0, heading(ids::BatteryHeading, {36, 403, 266, 428}, 15), texts);
    CreateControl(*this, 0, heading(ids::PowerHeading, {36, 525, 266, 550}, 265, 1, false), texts);
    CreateControl(*this, 0, heading(ids::ProfileHeading, {36, 448, 266, 473}, 10, 0), texts);
    for (const Header& header : kHeaders) {
        ControlRow row;
        row.id = header.id;
        row.kind = ControlKind::CheckButton;
        row.rect = {kSectionLeft, header.top, kSectionRight, header.top + kHeaderHeight};
        row.text = header.text;
        row.images = {"header_nr.png", "header_ov.png", "header_ov.png"};
        row.checked = header.open ? 1 : 0;
        row.textInset = 12;
        row.repaintsHost = header.repaintsWindow;
        // Lift-off only where the sensor has it; debounce never.
        row.shown = header.id == ids::DebounceHeader  ? 0
                    : header.id == ids::LiftOffHeader ? table_.liftOffSectionAvailable
                                                      : 1;
        CreateControl(*this, 0, row, texts);
    }
    CreateControl(*this, 0,
                  imageButton(ids::ApplyButton, {913, 611, 982, 631}, 6, "button2_nr.png",
                              "button2_ov.png", 0),
                  texts);
    CreateControl(*this, 0,
                  imageButton(ids::FactoryButton, {1040, 700, 1109, 720}, 7, "button2_nr.png",
                              "button2_ov.png"),
                  texts);
    profiles_->CreateMenuButton();
    ControlRow version;
    version.id = ids::VersionText;
    version.kind = ControlKind::StaticText;
    version.rect = {150, 702, 360, 720};
    version.shown = 0;
    auto* versionText = static_cast<CStaticText*>(CreateControl(*this, 0, version, texts));
    versionText->caption = Text(3) + QStringLiteral(":1.1.8");
    ControlRow link;
    link.id = ids::WebLink;
    link.kind = ControlKind::LinkButton;
    link.rect = {363, 660, 763, 678};
    link.literal = u"https://varlo.example/";
    link.shown = 0;
    CreateControl(*this, 0, link, texts);
    // The pages of the right column, one group each.
    dpi_->CreateControls();
    lighting_->CreateControls();
    performance_->CreateControls();
    ShowOpenSections();
    PlaceSections();
}

// ---- pages ----------------------------------------------------------------------------------

OpenSections CVarloDlg::openSections() const {
    auto open = [this](int id) {
        const auto* header = Find<CCheckButton>(id);
        return header != nullptr && header->checked != 0;
    };
    return {open(ids::DpiHeader),     open(ids::LightingHeader), open(ids::PollingHeader),
            open(ids::LiftOffHeader), open(ids::DebounceHeader), open(ids::PointerHeader)};
}

bool CVarloDlg::SectionOpen(int header) const {
    const auto* check = Find<CCheckButton>(header);
    return check != nullptr && check->checked != 0;
}

Point CVarloDlg::SectionOrigin(int header) const {
    const SectionTops tops = LayoutSectionTops(openSections(), table_.liftOffSectionAvailable != 0);
    switch (header) {
    case ids::LightingHeader:
        return {kSectionLeft, tops.lightingHeader + kHeaderHeight};
    case ids::PollingHeader:
        return {kSectionLeft, tops.pollingHeader + kHeaderHeight};
    case ids::LiftOffHeader:
        return {kSectionLeft, tops.liftOffHeader + kHeaderHeight};
    case ids::PointerHeader:
        return {kSectionLeft, tops.pointerHeader + kHeaderHeight};
    default:
        return {kSectionLeft, 47 + kHeaderHeight};
    }
}

void CVarloDlg::ShowOpenSections() {
    for (const Header& header : kHeaders) {
        const auto* check = Find<CCheckButton>(header.id);
        if (check == nullptr) {
            continue;
        }
        for (const auto& control : controlGroups[static_cast<size_t>(groupOf(header.id))]) {
            control->SetVisible(check->checked != 0 ? 1 : 0);
        }
    }
}

void CVarloDlg::PlaceSections() {
    const SectionTops tops = LayoutSectionTops(openSections(), table_.liftOffSectionAvailable != 0);
    auto placeHeader = [this](int id, int top) {
        if (CControlBase* header = FindControl(id)) {
            const Rect r = PlacedRect({kSectionLeft, top, kSectionRight, top + kHeaderHeight}, {});
            header->SetRect(r.left, r.top, r.right, r.bottom);
        }
    };
    placeHeader(ids::LightingHeader, tops.lightingHeader);
    placeHeader(ids::PollingHeader, tops.pollingHeader);
    if (table_.liftOffSectionAvailable != 0) {
        placeHeader(ids::LiftOffHeader, tops.liftOffHeader);
    }
    placeHeader(ids::PointerHeader, tops.pointerHeader);
    for (Page* page : pages_) {
        page->Place();
    }
}

void CVarloDlg::RefreshPages() {
    // Controls belong to the window's thread; work of the device threads reaches it posted.
    if (QThread::currentThread() != thread()) {
        ++refreshesOffThread;
        QMetaObject::invokeMethod(
            this, [this] { RefreshPages(); }, Qt::QueuedConnection);
        return;
    }
    ++refreshCount;
    for (Page* page : pages_) {
        page->Refresh();
    }
    Invalidate();
    // A profile's programs, or the shown profiles, may have changed: the program in front is
    // looked at again (nothing happens when they did not).
    if (link_ && following_) {
        following_->ProgramsMayHaveChanged();
    }
}

void CVarloDlg::CollectPageValues() {
    for (Page* page : pages_) {
        page->Collect();
    }
}

void CVarloDlg::ScheduleApply(ReportGroup group) {
    if (link_) {
        link_->ScheduleApply(group);
    }
}

void CVarloDlg::MarkDirty(ReportGroup group) {
    if (link_) {
        link_->MarkDirty(group);
    }
}

void CVarloDlg::ScheduleWholeProfile() {
    if (link_) {
        link_->ScheduleWholeProfile();
    }
}

// ---- painting -------------------------------------------------------------------------------

void CVarloDlg::DrawBackground(QPainter& dc, Rect client) {
    const float s = ui().uiScale;
    // An opaque background picture covering the window leaves nothing to fill under it (on the
    // first frame that is a whole pass over a fresh backing store).
    const bool covered = !background_.isNull() && !background_.hasAlphaChannel() &&
                         background_.size() == QSize(kDesignWidth, kDesignHeight) &&
                         client.right <= scaled(kDesignWidth, s) &&
                         client.bottom <= scaled(kDesignHeight, s);
    if (!covered) {
        FillRect(dc, client, backgroundColor);
    }
    PlaceSections();
    // A palette picture: a quarter of the memory of its 32-bit pixels.
    DrawWholeImage(dc, background_, scaled(kDesignWidth, s), scaled(kDesignHeight, s));
    if (panelFrameLoad_.valid()) {
        panelFrame_ = panelFrameLoad_.get();
    }
    const QImage& frame = panelFrame_;
    auto panel = [&](int x, int y, int width, int height) {
        DrawImage(dc, &frame, 0, 0, frame.width(), frame.height(), scaled(x, s), scaled(y, s),
                  scaled(width, s), scaled(height, s));
    };
    panel(36, 72, 230, 263);
    panel(36, 346, 230, 43);
    panel(36, 428, 230, 82);
    panel(36, 550, 230, 146);
    const OpenSections open = openSections();
    const SectionTops tops = LayoutSectionTops(open, table_.liftOffSectionAvailable != 0);
    if (open.dpi) {
        panel(kSectionLeft, 72, 262, kDpiPanel);
    }
    if (open.lighting) {
        panel(kSectionLeft, tops.lightingHeader + kHeaderHeight, 262, kLightingPanel);
    }
    if (open.polling) {
        panel(kSectionLeft, tops.pollingHeader + kHeaderHeight, 262, kPollingPanel);
    }
    if (open.liftOff && table_.liftOffSectionAvailable != 0) {
        panel(kSectionLeft, tops.liftOffHeader + kHeaderHeight, 262, kLiftOffPanel);
    }
    if (open.pointer) {
        panel(kSectionLeft, tops.pointerHeader + kHeaderHeight, 262, kPointerPanel);
    }
    DrawControls(dc, client);
    buttons_->DrawHoverMark(dc);
}

// ---- menus ----------------------------------------------------------------------------------

bool CVarloDlg::PopupWasClamped(const Rect& box, int clampHeight) const {
    const float s = ui().uiScale;
    const int top = box.bottom - scaled(20, s);
    const int windowTop = ClientToScreen({0, 0}).y;
    return windowTop + top + scaled(clampHeight, s) > UsableHeight();
}

Rect CVarloDlg::PopupAnchorRule(const Rect& box, int clampHeight, int clampTop) const {
    const float s = ui().uiScale;
    const int left = box.left + scaled(161, s);
    int top = box.bottom - scaled(20, s);
    if (PopupWasClamped(box, clampHeight)) {
        const int windowTop = ClientToScreen({0, 0}).y;
        top = UsableHeight() - windowTop - scaled(clampTop, s);
    }
    return {left, top, left + scaled(300, s), top + scaled(300, s)};
}

MenuPopup* CVarloDlg::OpenMenu(int slot, std::unique_ptr<MenuPopup> popup, Rect client,
                               UINT replyMessage, WPARAM ownerValue) {
    if (slot == ids::SLOT_MAIN_MENU || slot == ids::SLOT_PROFILE_MENU) {
        // A menu of its own (not a submenu): whatever else was open goes.
        for (int other = 0; other < POPUP_SLOTS; ++other) {
            ClosePopup(other);
        }
    }
    ClosePopup(slot);
    const Point topLeft = ClientToScreen({client.left, client.top});
    MenuPopup* raw = popup.release(); // deletes itself when closed
    raw->setWindowTitle(MenuTitle(slot));
    raw->Create(this, topLeft.x, topLeft.y, topLeft.x + client.width(), topLeft.y + client.height(),
                replyMessage, ownerValue);
    SetPopup(slot, raw);
    return raw;
}

// ---- notices and dialogs ---------------------------------------------------------------------

int CVarloDlg::ShowNotice(const QString& message) {
    if (ending_) {
        // Nobody is left to close a notice: the program would wait behind it.
        std::fprintf(stderr, "varlo: %s\n", message.toLocal8Bit().constData());
        return IDCANCEL;
    }
    if (noticesLater_) {
        if (laterNotices_.empty()) {
            PostMessage(MSG_LATER_NOTICES);
        }
        laterNotices_.push_back(message);
        return IDCANCEL;
    }
    if (noticePresenter) {
        return noticePresenter(message);
    }
    return varlo::ShowNotice(this, store_.texts, message);
}

QString CVarloDlg::DescribeSaveFailure(const SaveResult& result, int heading) const {
    QString text = Text(heading);
    for (const FileFailure& failure : result.failures) {
        text += QStringLiteral("\n") + QString::fromStdString(failure.path.filename().string());
        if (failure.error != 0) {
            text += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(failure.error)) +
                    QStringLiteral(")");
        }
    }
    return text;
}

void CVarloDlg::FactoryReset() {
    CFirmwareResetDlg confirm(this, store_.texts);
    if (confirm.DoModal() != IDOK) {
        return;
    }
    const SaveResult saved = link_->FactoryReset();
    if (!saved) {
        saveFailed(saved);
    }
}

// ---- DeviceListener -------------------------------------------------------------------------

void CVarloDlg::startApplyTimer() {
    SetTimer(ids::TIMER_APPLY, 20);
}

void CVarloDlg::startSaveTimer() {
    ++applies_; // every apply ends here, its reports queued
    SetTimer(ids::TIMER_SAVE, 10000);
}

void CVarloDlg::startWatchdogTimer() {
    if (!TimerRunning(ids::TIMER_WATCHDOG)) {
        SetTimer(ids::TIMER_WATCHDOG, 1000);
    }
}

void CVarloDlg::showProgress() {
    // Shown once the worker has written the reports (as the one-thread protocol showed it after
    // its blocking writes), and only when the mouse took them all.
    refusedAtApply_ = link_ ? link_->refusedReports() : 0;
    SetTimer(kProgressCheckTimer, 10);
}

void CVarloDlg::showOsd() {
    PostMessage(ids::MSG_SHOW_OSD, 1, 0);
    if (afterPush) {
        afterPush();
    }
}

void CVarloDlg::sensorChanged() {
    if (CControlBase* liftOff = FindControl(ids::LiftOffHeader)) {
        liftOff->SetShown(table_.liftOffSectionAvailable);
    }
    dpi_->SetStepRange();
    RefreshPages();
}

void CVarloDlg::connectionLost() {
    PostMessage(MSG_DEVICE_LOST);
}

void CVarloDlg::connectionMade() {
    if (!waitingForMouse_) {
        return;
    }
    waitingForMouse_ = false;
    if (tray_.shown() && link_) {
        tray_.SetToolTip(
            Text(412).replace(QStringLiteral("%1"), QString::number(link_->batteryLevel())));
    }
}

void CVarloDlg::WaitForTheMouse(int title) {
    CloseEveryDialog();
    hide();
    if (waitingForMouse_) {
        return;
    }
    waitingForMouse_ = true;
    tray_.SetToolTip(Text(418));
    NotifyDesktop(Text(title), Text(417));
}

void CVarloDlg::batteryDisplay(int level, int chargeState, int animationStep) {
    if (!performance_->ShowBattery(level, chargeState, animationStep)) {
        return;
    }
    if (tray_.shown()) {
        tray_.SetToolTip(Text(412).replace(QStringLiteral("%1"), QString::number(level)));
    }
}

void CVarloDlg::saveFailed(const SaveResult& result) {
    if (ending_) {
        TellFailureOnTheWayOut(result);
        return;
    }
    std::fprintf(stderr, "varlo: %s\n", result.describe().c_str());
    if (saveFailureShown_) {
        return; // said once; the save stays pending and is tried again
    }
    saveFailureShown_ = true;
    ShowNotice(DescribeSaveFailure(result, 400));
}

void CVarloDlg::TellFailureOnTheWayOut(const SaveResult& result) {
    std::fprintf(stderr, "varlo: %s\n", result.describe().c_str());
    if (endFailureTold_) {
        return;
    }
    endFailureTold_ = true;
    ++desktopNotifications;
    // Not 400: nothing stays in memory for a next save.
    SendFinalDesktopNotification(Text(150), DescribeSaveFailure(result, 404));
}

void CVarloDlg::reportRefused() {
    // One notice per apply: every report of a refused apply may be refused in turn, and the
    // next apply sends them all again anyway.
    if (refusedNoticePending_ || refusedNoticeApply_ == applies_) {
        return;
    }
    refusedNoticePending_ = true;
    refusedNoticeApply_ = applies_;
    PostMessage(MSG_REFUSED_NOTICE);
}

// ---- saving and ending -----------------------------------------------------------------------

SaveResult CVarloDlg::SaveNow() {
    KillTimer(ids::TIMER_SAVE);
    // On the way out nothing read back is shown, and a copy kept beside is only said.
    const SaveResult saved = SaveDataFolder(!ending_);
    if (saved) {
        saveFailureShown_ = false;
        return saved;
    }
    // Nothing is lost: the save stays pending and is tried again at the next save.
    link_->setSavePending(true);
    saveFailed(saved);
    return saved;
}

SaveResult CVarloDlg::SaveNowThenSay() {
    noticesLater_ = true;
    const SaveResult saved = SaveNow();
    noticesLater_ = false;
    return saved;
}

void CVarloDlg::HideWindow() {
    if (HasTray()) {
        hide();
    } else {
        showMinimized(); // nothing ever hides the window with no way back
    }
}

void CVarloDlg::ShowMainWindow() {
    showNormal();
    raise();
    activateWindow();
}

void CVarloDlg::CloseEveryDialog() {
    const auto dialogs = ui().openDialogs;
    for (CDlgBase* dialog : dialogs) {
        if (dialog != nullptr) {
            dialog->close();
        }
    }
    for (int slot = 0; slot < POPUP_SLOTS; ++slot) {
        ClosePopup(slot);
    }
}

void CVarloDlg::EndProgram() {
    ending_ = true;
    CloseEveryDialog();
    // Saved now, whatever comes next: the loop may never run again (a signal, the session).
    if (link_ && link_->savePending()) {
        static_cast<void>(SaveNow()); // a failure is told by SaveNow itself
    }
    quitRequested = true;
    if (onEndProgram) {
        onEndProgram();
    } else {
        QCoreApplication::quit();
    }
}

void CVarloDlg::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    ending_ = true;
    for (int slot = 0; slot < POPUP_SLOTS; ++slot) {
        ClosePopup(slot);
    }
    osd_.reset();
    following_->Stop(); // no switch on the way out
    if (link_ && (link_->savePending() || libraryUnsaved)) {
        KillTimer(ids::TIMER_SAVE);
        const SaveResult saved = SaveDataFolder(false);
        if (!saved) {
            TellFailureOnTheWayOut(saved);
        }
    }
    link_.reset(); // the device handles close, the threads end
    tray_.Remove();
}

void CVarloDlg::GiveBackStartupMemory() {
    if (startupMemoryGiven_) {
        return;
    }
    startupMemoryGiven_ = true;
    startupSkins_.clear();
    // What start-up needed once (the loaders' pictures and files, their threads' heaps) was
    // freed by now; the pages the allocator still keeps go back to the system, a moment later,
    // so that the first frame's own work (its flush, the expose that may follow) never waits.
    QTimer::singleShot(1000, this, [] { malloc_trim(0); });
}

void CVarloDlg::paintEvent(QPaintEvent* event) {
    CDlgBase::paintEvent(event);
    GiveBackStartupMemory();
    if (onFirstFrame) {
        auto once = std::move(onFirstFrame);
        onFirstFrame = nullptr;
        once();
    }
}

void CVarloDlg::closeEvent(QCloseEvent* event) {
    // The window manager's close hides the window where a tray icon brings it back; without one
    // it ends the program (after saving).
    // Once the program is ending (the tray's quit asks every window to close) it closes.
    if (HasTray() && !shutDown_ && !ending_) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
    if (!ending_) {
        EndProgram();
    }
}

void CVarloDlg::changeEvent(QEvent* event) {
    CDlgBase::changeEvent(event);
}

// ---- the message map ------------------------------------------------------------------------

bool CVarloDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    // Enter and Escape never close the main window; Enter presses a focused control.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    return key == Qt::Key_Escape || (enter && FocusedControl() == nullptr);
}

void CVarloDlg::OnMouseMoveMessage(UINT flags, int x, int y) {
    HandleMouseMove(flags, x, y);
    if (flags == MK_LBUTTON) {
        // A drag goes on while the pointer is outside the slider.
        for (int id : {ids::SpeedSlider, ids::BrightnessSlider, ids::DebounceSlider,
                       ids::WheelSpeedSlider, ids::PointerSpeedSlider, ids::DoubleClickSlider}) {
            auto* slider = Find<CSliderControl>(id);
            if (slider != nullptr && slider->isLive() && slider->DragTo(x)) {
                dragHappened_ = true;
            }
        }
    } else if (dragHappened_ && link_ &&
               (link_->dirty().mainDirty || link_->dirty().pcSettingsDirty)) {
        dragHappened_ = false;
        SetTimer(ids::TIMER_APPLY, 20);
    }
}

void CVarloDlg::ShowOnScreenDisplay() {
    const ProfileRecord& profile = store_.activeProfile();
    // The level the mouse has: the profile's, as the DPI page shows it.
    int level = EnabledLevelPosition(profile.dpi.dpiEnableMask, SentCurrentDpiLevel(profile.dpi));
    if (level >= 8) {
        level = 0;
    }
    const QString line1 = QStringLiteral("DPI-%1").arg(level + 1);
    const QString line2 =
        QString::number(table_.dpiAt(profile.dpi.dpiLevel[static_cast<size_t>(level)]));
    const QString line3 = QString::fromLatin1(ReportRateAt(profile.pollingRate[0]).text);
    if (!osd_) {
        osd_ = std::make_unique<COSDDialog>();
        osd_->SetLines(line1, line2, line3);
        osd_->ShowAtWorkAreaCorner();
        SetTimer(ids::TIMER_OSD, 300);
    } else {
        osd_->SetLines(line1, line2, line3);
    }
    osdCountdown = 5;
}

void CVarloDlg::ShowProfileOsd() {
    const QString name =
        QString::fromStdU16String(store_.activeProfile().settingValue(PS_ProfileName));
    if (!osd_) {
        osd_ = std::make_unique<COSDDialog>();
        osd_->SetProfileName(Text(472), name);
        osd_->ShowAtWorkAreaCorner();
        SetTimer(ids::TIMER_OSD, 300);
    } else {
        osd_->SetProfileName(Text(472), name);
    }
    osdCountdown = 5;
}

void CVarloDlg::OnTimer(int id) {
    for (Page* page : pages_) {
        if (page->OnTimer(id)) {
            return;
        }
    }
    switch (id) {
    case ids::TIMER_APPLY:
        KillTimer(id);
        link_->ApplyToDevice();
        return;
    case kProgressCheckTimer:
        if (!link_->waitForWorker(std::chrono::milliseconds(0))) {
            return; // still writing
        }
        KillTimer(id);
        // What the worker posted on its way (a refused report) is handled first.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (link_->refusedReports() == refusedAtApply_) {
            PostMessage(MSG_RUN_PROGRESS);
        }
        return;
    case ids::TIMER_OSD:
        if (osdCountdown > 0) {
            --osdCountdown;
        } else {
            KillTimer(id);
            osd_.reset();
        }
        return;
    case ids::TIMER_SAVE:
        KillTimer(id);
        static_cast<void>(SaveNow()); // a failure is told by SaveNow itself
        return;
    case ids::TIMER_NO_MOUSE:
        KillTimer(id);
        if (!ending_ && !link_->wiredHandleOpen() && !link_->receiverHandleOpen()) {
            if (!isVisible() && HasTray()) {
                // Started hidden (the session's autostart): no notice over the desktop.
                WaitForTheMouse(420);
            } else if (noticePresenter) {
                noticePresenter(Text(155));
            } else {
                CAttentionDlg notice(Text(150), Text(155), this, store_.texts);
                notice.InitDialog();
                notice.SetTopmost(true);
                notice.DoModal();
            }
        }
        return;
    case ids::TIMER_WATCHDOG:
        link_->WatchdogTick();
        return;
    default:
        return;
    }
}

LRESULT CVarloDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case ids::CloseButton:
    case ids::MinimiseButton:
    case 2048:
        if (lParam == NOTIFY_CLICKED) {
            if (message == ids::CloseButton && !HasTray()) {
                EndProgram(); // no tray: the close button saves and ends the program
            } else {
                HideWindow();
            }
        }
        return 0;
    case ids::MSG_SHOW_WINDOW:
    case ids::MSG_TRAY_SHOW:
        ShowMainWindow();
        return 0;
    case ids::MSG_TRAY_EXIT:
        EndProgram();
        return 0;
    case ids::MSG_SHOW_OSD:
        if (wParam == 1) {
            ShowOnScreenDisplay();
        }
        return 0;
    case ids::FactoryButton:
        if (lParam == NOTIFY_CLICKED) {
            FactoryReset();
        }
        return 0;
    case 2046:
        if (lParam == NOTIFY_CLICKED) {
            link_->ApplyToDevice();
            HideWindow();
        }
        return 0;
    case ids::ApplyButton:
        if (lParam == NOTIFY_CLICKED) {
            link_->MarkDirty(ReportGroup::Buttons);
            link_->MarkDirty(ReportGroup::Main);
            link_->ApplyToDevice();
        }
        return 0;
    case ids::WebLink:
        return 0;
    case MSG_RUN_PROGRESS:
        if (progressPresenter) {
            progressPresenter();
        } else {
            // Not modal: a click or key made while it shows reaches the window.
            CProgressBarDlg::ShowOver(this, Text(146), store_.texts);
        }
        return 0;
    case MSG_REFUSED_NOTICE: {
        const std::string reason = link_ ? link_->lastRefusalReason() : std::string();
        ShowNotice(reason.empty()
                       ? Text(401)
                       : Text(401) + QStringLiteral("\n(%1)").arg(QString::fromStdString(reason)));
        // It spoke for every apply made while it showed, too.
        refusedNoticeApply_ = applies_;
        refusedNoticePending_ = false;
        return 0;
    }
    case MSG_SHOW_NOTICES: {
        QString text = Text(403);
        for (const std::string& notice : store_.notices) {
            text += QStringLiteral("\n") + QString::fromStdString(notice);
            std::fprintf(stderr, "varlo: %s\n", notice.c_str());
        }
        store_.notices.clear();
        ShowNotice(text);
        return 0;
    }
    case MSG_LATER_NOTICES: {
        QString text;
        for (const QString& notice : laterNotices_) {
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + notice;
        }
        laterNotices_.clear();
        ShowNotice(text);
        return 0;
    }
    case MSG_DEVICE_LOST:
        if (link_ && link_->connected()) {
            return 0; // back before this was handled
        }
        if (HasTray()) {
            WaitForTheMouse(416);
            return 0;
        }
        // Nothing would bring the window back: the program ends, after saving and saying why.
        std::fprintf(stderr, "varlo: %s\n", Text(419).toLocal8Bit().constData());
        ++desktopNotifications;
        SendFinalDesktopNotification(Text(416), Text(419));
        hide();
        EndProgram();
        return 0;
    default:
        break;
    }
    const int id = static_cast<int>(message);
    if (id == ids::DpiHeader || id == ids::LightingHeader || id == ids::PointerHeader ||
        id == ids::PollingHeader || id == ids::LiftOffHeader || id == ids::DebounceHeader) {
        if (lParam == NOTIFY_CLICKED) {
            bool allPresent = true;
            for (const Header& header : kHeaders) {
                allPresent = allPresent && FindControl(header.id) != nullptr;
            }
            if (allPresent) {
                const OpenSections open = AccordionRule(id, openSections());
                const std::pair<int, bool> flags[] = {
                    {ids::DpiHeader, open.dpi},           {ids::LightingHeader, open.lighting},
                    {ids::PollingHeader, open.polling},   {ids::LiftOffHeader, open.liftOff},
                    {ids::DebounceHeader, open.debounce}, {ids::PointerHeader, open.pointer}};
                for (const auto& [header, isOpen] : flags) {
                    Find<CCheckButton>(header)->checked = isOpen ? 1 : 0;
                }
            }
            ShowOpenSections();
            RefreshPages();
        }
        return 0;
    }
    for (Page* page : pages_) {
        if (page->OnMessage(message, wParam, lParam)) {
            return 0;
        }
    }
    return CDlgBase::OnMessage(message, wParam, lParam);
}

} // namespace varlo
