#include "mainwindow/CVarloDlg.h"

#include <QMetaObject>
#include <QPointer>
#include <future>

#include "dialogs/CAttentionDlg.h"
#include "dialogs/CProgressBarDlg.h"
#include "mainwindow/ButtonPage.h"
#include "mainwindow/COSDDialog.h"
#include "mainwindow/DpiPage.h"
#include "mainwindow/LightingPage.h"
#include "mainwindow/PerformancePage.h"
#include "mainwindow/PowerPanel.h"
#include "mainwindow/ProfileBar.h"
#include "mainwindow/ProgramFollowing.h"
#include "mainwindow/SectionHeaders.h"
#include "mainwindow/WindowIds.h"
#include "platform/DesktopNotifications.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "settings/TextNames.h"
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

// The left column's headings.
ControlRow heading(int id, Rect rect, int text, bool shown = true, bool repaintsWindow = true) {
    ControlRow row =
        CheckRow(id, rect, {"header2_nr.png", "header2_ov.png", "header2_nr.png"}, shown);
    row.text = text;
    row.checked = 1;
    row.disabled = 1;
    row.textInset = 12;
    row.repaintsHost = repaintsWindow;
    // Checked headings draw their pressed image; it is the normal one here, with grey text.
    return row;
}

} // namespace

CVarloDlg::CVarloDlg(WindowServices services)
    : PageHost(nullptr, false), services_(std::move(services)),
      library_(std::make_unique<MacroLibrary>()) {
    setWindowTitle(QStringLiteral("Varlo"));
    poster_ = std::make_unique<WindowTaskPoster>(this);
    buttons_ = std::make_unique<ButtonPage>(*this);
    dpi_ = std::make_unique<DpiPage>(*this);
    lighting_ = std::make_unique<LightingPage>(*this);
    performance_ = std::make_unique<PerformancePage>(*this);
    power_ = std::make_unique<PowerPanel>(*this);
    profiles_ = std::make_unique<ProfileBar>(*this);
    following_ = std::make_unique<ProgramFollowing>(*this);
    pages_ = {buttons_.get(),     dpi_.get(),   lighting_.get(),
              performance_.get(), power_.get(), profiles_.get()};
}

CVarloDlg::~CVarloDlg() {
    Shutdown();
}

QString CVarloDlg::Text(int number) const {
    return QString::fromStdU16String(store_.texts[number]);
}

void CVarloDlg::Initialise() {
    // Folders, language, configuration and profiles, DPI table: the start-up load varloctl uses,
    // but the library (read after, WindowLibrary.cpp), with the skins and the background.
    if (!services_.preload.valid()) {
        services_.preload = StartPreload(services_.startup, SkinFolder());
    }
    metrics_ = QueryScreenMetrics();
    ui().uiScale = services_.uiScale > 0 ? services_.uiScale
                                         : metrics_.uiScaleFor(QSize(kDesignWidth, kDesignHeight));
    ui().dpiScale = metrics_.dpiScale();
    ui().imageDensity = SkinDensityFor(ui().uiScale * metrics_.deviceRatio);
    // A small 24-bit BMP, read without Qt's image readers: a fraction of a millisecond.
    QSize frameSize;
    LoadBitmapFile(SkinPath(QStringLiteral("Frame_Lighting_Setting.bmp")), panelFrame_, frameSize);
    Step("screen");
    const std::shared_ptr<StartupBundle> bundle = services_.preload.get();
    services_.preload = {}; // the bundle goes once its parts are taken
    store_ = std::move(bundle->store);
    table_ = bundle->table;
    startupReport_ = std::move(bundle->report);
    if (!startupReport_.refused.empty()) {
        // A file of the folder is no file at all: the window neither shows nor saves anything.
        return;
    }
    Step("language");
    Step("library");
    Step("configuration");
    Step("dpi-table");
    // The language file was read at scale 1; its font height follows the screen's scale.
    fontHeightAtOne_ = store_.texts.font.controlFontHeight;
    if (startupReport_.language.loaded) {
        store_.texts.font.controlFontHeight = static_cast<int>(
            static_cast<float>(store_.texts.font.controlFontHeight) * ui().uiScale);
    }
    ui().controlFontFace = QString::fromStdU16String(store_.texts.font.controlFontFace);
    ui().controlFontHeight = store_.texts.font.controlFontHeight;

    windowWidth = scaled(kDesignWidth, ui().uiScale);
    windowHeight = scaled(kDesignHeight, ui().uiScale);
    InitDialog(); // CreatePageControls, then the host's own initialisation
    // Pressed pictures the first frame draws are decoded then: the loader's stay until it is
    // painted, and afterwards only what the controls hold remains.
    startupSkins_ = std::move(bundle->skins);
    Step("controls");
    // Only the mean colour of the background survives under the picture drawn over it, so no
    // second copy of the bitmap is kept.
    if (bundle->backgroundStep == BackgroundStep()) {
        background_ = std::move(bundle->background);
        backgroundColor = bundle->backgroundColor;
    } else {
        ReloadBackground();
    }
    backgroundSize = QSize(kDesignWidth, kDesignHeight);
    Step("background");
    setWindowTitle(QStringLiteral("Varlo"));
    PlaceWindow();
    Step("placed");
    ui().openDialogs.clear();
    options = LoadVarloOptions(store_.dataFolder, &store_.fingerprints);
    lowBattery.setThreshold(options.lowBatteryPercent);
    lowBattery.setWarned(options.lowBatteryWarned); // once per discharge, not once per start
    RefreshPages();
    Step("refresh");

    link_ = std::make_unique<DeviceLink>(DeviceLinkServices{
        store_, *library_, table_, *services_.backend, *services_.clock, *poster_, *this});
    if (services_.trace) {
        link_->setTrace(services_.trace, services_.clock->nowMs());
    }
    StartLibraryLoad(); // it arrives on its own; the buttons play their copies meanwhile
    link_->RegisterDeviceEvents();
    Step("device-events");
    link_->LoadPicture();
    Step("device-image");
    link_->ScanDevices();
    if (link_->connected() && link_->firstConnectionPending()) {
        link_->clearFirstConnectionPending();
        link_->ReadDeviceStatus();
        RefreshPages();
    }
    Step("scan");
    SetTimer(ids::TIMER_NO_MOUSE, 2000);
    Step("notice-timer");
    // Without a notification area the window is never started invisible (a hidden start whose
    // desktop has not answered yet shows once it says it has none). It shows what the pages,
    // the mouse and the background now hold, drawn before it maps; what it does not show waits
    // until it is on its way.
    const bool trayKnown = !services_.useTray || services_.trayAvailable;
    if (!services_.startHidden || (trayKnown && !HasTray())) {
        ShowWithFirstFrame();
    }
    FollowScreens();
    Step("shown");
    WatchForTheTray();
    Step("tray");
    following_->Start(options.followPrograms);
    // The start's notices and failed writes are said once the library has joined.
    if (isHidden()) {
        GiveBackStartupMemory(); // started in the tray: no first frame to wait for
    }
}

void CVarloDlg::PlaceWindow() {
    const int width = windowWidth;
    const int height = windowHeight;
    const QSize full = metrics_.workArea.size();
    const QPoint origin = metrics_.workArea.topLeft();
    const int x = full.width() > width ? (full.width() - width) / 2 : 0;
    const int y = full.height() > height ? (full.height() - height) / 2 : 0;
    // The design has one size: a window manager's maximise must not stretch it into a corner.
    setFixedSize(width, height);
    move(origin.x() + x, origin.y() + y);
}

void CVarloDlg::CreateControls(Rect) {
    if (controlsCreated_) {
        return;
    }
    controlsCreated_ = true;
    const TextTable& texts = store_.texts;
    // Group 0 in the order of the layout table.
    buttons_->CreateMousePicture();
    performance_->CreateBatteryDisplay();
    power_->CreateControls();
    CreateControl(
        *this, 0,
        ImageButtonRow(ids::CloseButton, {1092, 12, 1107, 27}, -1, {"exit_nr.png", "exit_ov.png"}),
        texts)
        ->onClick = [this] { OnWindowButton(true); };
    CreateControl(
        *this, 0,
        ImageButtonRow(ids::MinimiseButton, {1072, 12, 1087, 27}, -1, {"min_nr.png", "min_ov.png"}),
        texts)
        ->onClick = [this] { OnWindowButton(false); };
    buttons_->CreateControls();
    profiles_->CreateHiddenControls();
    CreateControl(*this, 0, heading(ids::ButtonsHeading, {36, 47, 266, 72}, 9), texts);
    CreateControl(*this, 0, heading(ids::BatteryHeading, {36, 403, 266, 428}, 15), texts);
    CreateControl(*this, 0, heading(ids::PowerHeading, {36, 525, 266, 550}, 265, true, false),
                  texts);
    CreateControl(*this, 0, heading(ids::ProfileHeading, {36, 448, 266, 473}, 10, false), texts);
    for (const Header& header : kHeaders) {
        ControlRow row = CheckRow(
            header.id, {kSectionLeft, header.top, kSectionRight, header.top + kHeaderHeight},
            {"header_nr.png", "header_ov.png", "header_ov.png"});
        row.text = header.text;
        row.checked = header.open ? 1 : 0;
        row.textInset = 12;
        row.repaintsHost = header.repaintsWindow;
        row.onClick = [this, id = header.id] { OnHeaderClick(id); };
        // Lift-off only where the sensor has it; debounce never.
        row.shown = header.id == ids::DebounceHeader  ? 0
                    : header.id == ids::LiftOffHeader ? table_.liftOffSectionAvailable
                                                      : 1;
        CreateControl(*this, 0, row, texts);
    }
    ControlRow apply = ImageButtonRow(ids::ApplyButton, {913, 611, 982, 631}, 6,
                                      {"button2_nr.png", "button2_ov.png"}, DT_CENTER, false);
    apply.onClick = [this] {
        link_->MarkDirty(ReportGroup::Buttons);
        link_->MarkDirty(ReportGroup::Main);
        link_->ApplyToDevice();
    };
    CreateControl(*this, 0, apply, texts);
    ControlRow factory = ImageButtonRow(ids::FactoryButton, {1040, 700, 1109, 720}, 7,
                                        {"button2_nr.png", "button2_ov.png"});
    factory.onClick = [this] { FactoryReset(); };
    CreateControl(*this, 0, factory, texts);
    profiles_->CreateMenuButton();
    auto* versionText = static_cast<CStaticText*>(CreateControl(
        *this, 0, TextRow(ids::VersionText, {150, 702, 360, 720}, -1, DT_LEFT, false), texts));
    versionText->caption = Text(texts::Version) + QStringLiteral(":1.1.8");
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

void CVarloDlg::DrawBackground(QPainter& dc, Rect client) {
    const float s = ui().uiScale;
    // An opaque background picture covering the window leaves nothing to fill under it (on the
    // first frame that is a whole pass over a fresh backing store).
    const bool covered =
        !background_.isNull() &&
        background_.size() == BackgroundSizeAt(BackgroundStep(), kDesignWidth, kDesignHeight) &&
        client.right <= scaled(kDesignWidth, s) && client.bottom <= scaled(kDesignHeight, s);
    if (!covered) {
        FillRect(dc, client, backgroundColor);
    }
    PlaceSections();
    // Runs of a palette picture's colours, expanded band by band.
    DrawWholeImage(dc, background_, scaled(kDesignWidth, s), scaled(kDesignHeight, s));
    const QImage& frame = panelFrame_;
    const QSize frameSize = DesignSize(frame);
    auto panel = [&](int x, int y, int width, int height) {
        DrawImage(dc, &frame, 0, 0, frameSize.width(), frameSize.height(), scaled(x, s),
                  scaled(y, s), scaled(width, s), scaled(height, s));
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

void CVarloDlg::paintEvent(QPaintEvent* event) {
    CDlgBase::paintEvent(event);
    GiveBackStartupMemory();
    if (onFirstFrame) {
        auto once = std::move(onFirstFrame);
        onFirstFrame = nullptr;
        once();
    }
}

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
            Post([this] { RunProgress(); });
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
                noticePresenter(Text(texts::NoMouseFound));
            } else {
                CAttentionDlg notice(Text(texts::Attention), Text(texts::NoMouseFound), this,
                                     store_.texts);
                notice.InitDialog();
                notice.SetTopmost(true);
                notice.DoModal();
            }
        }
        return;
    case ids::TIMER_WATCHDOG:
        WatchdogFired();
        return;
    default:
        return;
    }
}

void CVarloDlg::OnWindowButton(bool close) {
    if (close && !HasTray()) {
        EndProgram(); // no tray: the close button saves and ends the program
    } else {
        HideWindow();
    }
}

void CVarloDlg::OnHeaderClick(int id) {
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

void CVarloDlg::RunProgress() {
    if (progressPresenter) {
        progressPresenter();
    } else {
        // Not modal: a click or key made while it shows reaches the window.
        CProgressBarDlg::ShowOver(this, Text(texts::WritingSettings), store_.texts);
    }
}

void CVarloDlg::ShowRefusedNotice() {
    const std::string reason = link_ ? link_->lastRefusalReason() : std::string();
    ShowNotice(reason.empty() ? Text(texts::MouseRefusedSettings)
                              : Text(texts::MouseRefusedSettings) +
                                    QStringLiteral("\n(%1)").arg(QString::fromStdString(reason)));
    // It spoke for every apply made while it showed, too.
    refusedNoticeApply_ = applies_;
    refusedNoticePending_ = false;
}

void CVarloDlg::ShowStartNotices() {
    QString text = Text(texts::FilesRepaired);
    for (const std::string& notice : store_.notices) {
        text += QStringLiteral("\n") + QString::fromStdString(notice);
        std::fprintf(stderr, "varlo: %s\n", notice.c_str());
    }
    store_.notices.clear();
    ShowNotice(text);
}

void CVarloDlg::ShowLaterNotices() {
    QString text;
    for (const QString& notice : laterNotices_) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + notice;
    }
    laterNotices_.clear();
    ShowNotice(text);
}

void CVarloDlg::OnDeviceLost() {
    if (link_ && link_->connected()) {
        return; // back before this was handled
    }
    if (HasTray()) {
        WaitForTheMouse(416);
        return;
    }
    // Nothing would bring the window back: the program ends, after saving and saying why.
    std::fprintf(stderr, "varlo: %s\n",
                 Text(texts::UnpluggedSavedAndEnds).toLocal8Bit().constData());
    ++desktopNotifications;
    SendFinalDesktopNotification(Text(texts::MouseUnplugged), Text(texts::UnpluggedSavedAndEnds));
    hide();
    EndProgram();
}

} // namespace varlo
