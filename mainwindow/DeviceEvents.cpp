// What the mouse tells the main window: connection and loss, status, battery, pushes shown on
// the on-screen display, refused reports, the factory reset.
#include "mainwindow/CVarloDlg.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/CFirmwareResetDlg.h"
#include "mainwindow/COSDDialog.h"
#include "mainwindow/DpiPage.h"
#include "mainwindow/PerformancePage.h"
#include "mainwindow/WindowIds.h"
#include "platform/DesktopNotifications.h"
#include "settings/DpiLevels.h"
#include "settings/ReportRates.h"
#include "settings/TextNames.h"
#include "settings/ValueRules.h"

namespace varlo {

void CVarloDlg::statusRead() {
    if (!link_) {
        return;
    }
    const int warnedBefore = lowBattery.warned();
    const auto level = lowBattery.OnStatus(link_->batteryLevel(), link_->chargeState());
    if (const int warned = lowBattery.warned(); warned != warnedBefore) {
        // The warnings of this discharge outlive the program. Only that key changes: the file
        // as it is now (another program may have changed its other settings) gets it.
        const SaveResult saved =
            SaveOptionsWith([warned](VarloOptions& changed) { changed.lowBatteryWarned = warned; });
        if (!saved) {
            saveFailed(saved);
        }
    }
    if (level) {
        WarnLowBattery(*level);
    }
    WatchdogNeedChanged(); // a charge that starts or ends
    if (afterStatus) {
        afterStatus();
    }
}

void CVarloDlg::WarnLowBattery(int level) {
    ++lowBatteryWarnings;
    const QString title = Text(texts::BatteryLowTitle);
    const QString body =
        Text(texts::BatteryLowBody).replace(QStringLiteral("%1"), QString::number(level));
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

void CVarloDlg::FactoryReset() {
    CFirmwareResetDlg confirm(this, store_.texts);
    if (confirm.DoModal() != IDOK) {
        return;
    }
    static_cast<void>(link_->FactoryReset()); // a failed save is said by the save itself
}

void CVarloDlg::startApplyTimer() {
    SetTimer(ids::TIMER_APPLY, 20);
}

void CVarloDlg::startSaveTimer() {
    ++applies_; // every apply ends here, its reports queued
    SetTimer(ids::TIMER_SAVE, 10000);
}

void CVarloDlg::saveLater() {
    SetTimer(ids::TIMER_SAVE, 10000);
}

void CVarloDlg::notice(const std::string& sentence) {
    std::fprintf(stderr, "varlo: %s\n", sentence.c_str());
    if (ending_) {
        return;
    }
    // Shown once the device's news is handled, not inside it.
    if (laterNotices_.empty()) {
        Post([this] { ShowLaterNotices(); });
    }
    laterNotices_.push_back(QString::fromStdString(sentence));
}

void CVarloDlg::startWatchdogTimer() {
    // Planned again when already running: the link has just set when the status is due (a plug
    // asks for it within two seconds, an apply puts it off).
    PlanWatchdog();
}

void CVarloDlg::CreditWatchdogSleep() {
    if (TimerRunning(ids::TIMER_WATCHDOG) && watchdogPlanned_.isValid()) {
        const qint64 slept = watchdogPlanned_.elapsed() / 1000;
        link_->setWatchdogCount(
            static_cast<int>(std::min<qint64>(20, link_->watchdogCount() + slept)));
    }
}

void CVarloDlg::PlanWatchdog() {
    watchdogAnimates_ = isVisible() && link_->chargeState() == 1;
    watchdogPlanned_.start();
    SetTimer(ids::TIMER_WATCHDOG, 1000 * (watchdogAnimates_ ? 1 : link_->ticksUntilStatus()));
}

void CVarloDlg::WatchdogNeedChanged() {
    if (!TimerRunning(ids::TIMER_WATCHDOG) ||
        watchdogAnimates_ == (isVisible() && link_->chargeState() == 1)) {
        return;
    }
    CreditWatchdogSleep();
    PlanWatchdog();
}

void CVarloDlg::WatchdogFired() {
    // A direct call (a test's tick) counts one second.
    const qint64 elapsed = watchdogPlanned_.isValid() ? watchdogPlanned_.elapsed() : 0;
    link_->WatchdogTick(static_cast<int>(std::clamp<qint64>((elapsed + 500) / 1000, 1, 21)));
    if (TimerRunning(ids::TIMER_WATCHDOG)) {
        PlanWatchdog();
    }
}

void CVarloDlg::showProgress() {
    // Shown once the worker has written the reports (as the one-thread protocol showed it after
    // its blocking writes), and only when the mouse took them all.
    refusedAtApply_ = link_ ? link_->refusedReports() : 0;
    SetTimer(kProgressCheckTimer, 10);
}

void CVarloDlg::showOsd() {
    Post([this] { ShowOnScreenDisplay(); });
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
    Post([this] { OnDeviceLost(); });
}

void CVarloDlg::connectionMade() {
    if (!waitingForMouse_) {
        return;
    }
    waitingForMouse_ = false;
    if (tray_.shown() && link_) {
        tray_.SetToolTip(
            Text(texts::BatteryTooltip)
                .replace(QStringLiteral("%1"), QString::number(link_->batteryLevel())));
    }
}

void CVarloDlg::WaitForTheMouse(int title) {
    CloseEveryDialog();
    hide();
    if (waitingForMouse_) {
        return;
    }
    waitingForMouse_ = true;
    tray_.SetToolTip(Text(texts::WaitingForMouseTooltip));
    NotifyDesktop(Text(title), Text(texts::WaitingForMouseBody));
}

void CVarloDlg::batteryDisplay(int level, int chargeState, int animationStep) {
    if (!performance_->ShowBattery(level, chargeState, animationStep)) {
        return;
    }
    if (tray_.shown()) {
        tray_.SetToolTip(
            Text(texts::BatteryTooltip).replace(QStringLiteral("%1"), QString::number(level)));
    }
}

void CVarloDlg::reportRefused() {
    // One notice per apply: every report of a refused apply may be refused in turn, and the
    // next apply sends them all again anyway.
    if (refusedNoticePending_ || refusedNoticeApply_ == applies_) {
        return;
    }
    refusedNoticePending_ = true;
    refusedNoticeApply_ = applies_;
    Post([this] { ShowRefusedNotice(); });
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
        osd_->ShowAtWorkAreaCorner(*this);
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
        osd_->SetProfileName(Text(texts::Profile), name);
        osd_->ShowAtWorkAreaCorner(*this);
        SetTimer(ids::TIMER_OSD, 300);
    } else {
        osd_->SetProfileName(Text(texts::Profile), name);
    }
    osdCountdown = 5;
}

} // namespace varlo
