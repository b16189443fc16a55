// The main window's tray, its options file, and the ways out: hiding, saving what is pending,
// ending the program, and saying a save that failed.
#include "mainwindow/CVarloDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <malloc.h>

#include "common/GuardedSave.h"
#include "desktop/Autostart.h"
#include "mainwindow/COSDDialog.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/ProgramFollowing.h"
#include "mainwindow/WindowIds.h"
#include "platform/DesktopNotifications.h"
#include "platform/UiGlobals.h"
#include "settings/TextNames.h"

namespace varlo {

bool CVarloDlg::HasTray() const {
    if (!services_.useTray) {
        return false;
    }
    return services_.trayAvailable ? services_.trayAvailable() : tray_.available();
}

void CVarloDlg::WatchForTheTray() {
    if (!services_.useTray || services_.trayAvailable) {
        AddTrayIcon(); // told by the program (tests), or no tray at all
        return;
    }
    tray_.WatchDesktop([this](bool available) {
        if (available) {
            AddTrayIcon();
        } else if (!isVisible() && !shutDown_ && !ending_) {
            // Started hidden (or hidden to a tray that went away): nothing else would bring it
            // back.
            ShowWithFirstFrame();
        }
    });
}

void CVarloDlg::AddTrayIcon() {
    if (!HasTray() || tray_.shown()) {
        return;
    }
    std::vector<TrayIcon::Entry> menu;
    menu.push_back({Text(texts::ShowVarlo), [this] { ShowMainWindow(); }, false, nullptr});
    menu.push_back({Text(texts::StartWithSession),
                    [this] { SetAutostart(!AutostartEnabled(AutostartFolderOfUser())); }, true,
                    [] { return AutostartEnabled(AutostartFolderOfUser()); }});
    menu.push_back({Text(texts::SwitchByProgram),
                    [this] { SetFollowPrograms(!options.followPrograms); }, true,
                    [this] { return options.followPrograms; }});
    menu.push_back({QString(), nullptr, false, nullptr});
    menu.push_back({Text(texts::QuitVarlo), [this] { EndProgram(); }, false, nullptr});
    tray_.Show(QStringLiteral("Varlo"), std::move(menu), [this] { ShowMainWindow(); });
}

void CVarloDlg::SetAutostart(bool on) {
    const std::filesystem::path folder = AutostartFolderOfUser();
    SaveResult saved =
        on ? EnableAutostart(folder, QCoreApplication::applicationFilePath().toStdString(),
                             store_.chosenDataFolder)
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
        const GuardedSave save = SaveUnlessChangedElsewhere(
            store_.fingerprints, file, VarloOptionsBytes(options), {kVarloOptionsLimit});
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
    ShowNotice(DescribeSaveFailure(result, texts::SettingsNotSaved));
}

void CVarloDlg::TellFailureOnTheWayOut(const SaveResult& result) {
    std::fprintf(stderr, "varlo: %s\n", result.describe().c_str());
    if (endFailureTold_) {
        return;
    }
    endFailureTold_ = true;
    ++desktopNotifications;
    // Not 400: nothing stays in memory for a next save.
    SendFinalDesktopNotification(Text(texts::Attention),
                                 DescribeSaveFailure(result, texts::FileNotWritten));
}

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
        WatchdogNeedChanged();
    } else {
        showMinimized(); // nothing ever hides the window with no way back
    }
}

void CVarloDlg::ShowMainWindow() {
    showNormal();
    raise();
    activateWindow();
    WatchdogNeedChanged();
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
    if (!libraryWaiters_.empty()) {
        libraryWaiters_.clear(); // nothing opens on the way out
        QApplication::restoreOverrideCursor();
    }
    // A library save still running lands first; one that failed is tried once more below.
    FinishLibrarySaves();
    if (librarySaver_) {
        librarySaver_->WhenDone(nullptr);
    }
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

} // namespace varlo
