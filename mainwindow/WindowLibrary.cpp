// The macro library arrives after the window shows: a loader thread reads it while the first
// frame is drawn, and the window's thread takes it when it is done. Until then the buttons play
// the copies their profiles hold, what needs the library waits for it under a busy cursor, and
// nothing saves the empty library in its place.
#include <QApplication>
#include <QTimer>
#include <malloc.h>

#include "mainwindow/CVarloDlg.h"

namespace varlo {

void CVarloDlg::StartLibraryLoad() {
    link_->SetLibraryLoaded(false);
    LibraryLoader::Read read = services_.readLibrary;
    if (!read) {
        read = LoadLibraryGivingWay;
    }
    libraryLoader_ =
        std::make_unique<LibraryLoader>(store_.configFile("MacroLibraryFile.mlf"), std::move(read));
    libraryLoader_->WhenDone([this] {
        QMetaObject::invokeMethod(
            this, [this] { TakeLibrary(); }, Qt::QueuedConnection);
    });
}

void CVarloDlg::TakeLibrary() {
    if (libraryReady_ || shutDown_ || !libraryLoader_) {
        return;
    }
    std::optional<LibraryLoad> load = libraryLoader_->Take();
    if (!load) {
        return;
    }
    StartupReport joined;
    TakeStartupLibrary(store_, *library_, std::move(*load), joined);
    const std::array<ProfileRecord, PROFILE_COUNT> before = store_.profiles;
    KeepProfilesMacros(store_, *library_, joined);
    libraryReady_ = true;
    link_->SetLibraryLoaded(true);
    startupReport_.libraryLoaded = joined.libraryLoaded;
    startupReport_.libraryDamaged = joined.libraryDamaged;
    startupReport_.libraryRepairs = joined.libraryRepairs;
    startupReport_.saved += joined.saved;
    // A copy that joined the library or followed it: the mouse gets what that changed.
    if (store_.activeProfile() != before[static_cast<size_t>(store_.activeProfileIndex())]) {
        ScheduleWholeProfile();
    }
    RefreshPages();
    // The start's notices and failed writes, the library's among them, said together.
    if (!store_.notices.empty()) {
        Post([this] { ShowStartNotices(); });
    }
    if (!startupReport_.saved) {
        saveFailed(startupReport_.saved);
    }
    std::vector<std::function<void()>> waiters = std::move(libraryWaiters_);
    libraryWaiters_.clear();
    if (!waiters.empty()) {
        QApplication::restoreOverrideCursor();
    }
    for (const auto& waiter : waiters) {
        waiter();
    }
    if (afterLibraryReady) {
        afterLibraryReady();
    }
    // The file's pages the loader's heap held go back to the system.
    QTimer::singleShot(1000, this, [] { malloc_trim(0); });
}

void CVarloDlg::WhenLibraryReady(std::function<void()> then) {
    if (libraryReady_) {
        then();
        return;
    }
    if (libraryWaiters_.empty()) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    libraryWaiters_.push_back(std::move(then));
}

} // namespace varlo
