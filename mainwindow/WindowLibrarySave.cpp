// The macro manager's saves of the library: the window copies the library and a saver thread
// formats and writes the copy, so the window answers while a large library is written. The
// outcomes come back to the window's thread in order; a failure is said there and the library
// saved again later, another program's newer file is read once no save of ours is pending. A
// save that takes longer than half a second shows the busy cursor until it is done.
#include <QApplication>
#include <QTimer>

#include "macros/MacroLibraryFile.h"
#include "mainwindow/CVarloDlg.h"

namespace varlo {

namespace {

constexpr int kShowSavingAfterMs = 500;

} // namespace

void CVarloDlg::StartLibrarySave() {
    const std::filesystem::path file = store_.configFile("MacroLibraryFile.mlf");
    if (!librarySaver_) {
        librarySaver_ = std::make_unique<LibrarySaver>(file, services_.beforeLibrarySave);
        librarySaver_->WhenDone([this] {
            QMetaObject::invokeMethod(
                this, [this] { TakeLibrarySaves(); }, Qt::QueuedConnection);
        });
    }
    librarySaver_->Save(library_->Copy(), store_.fingerprints, librarySavesTaken_);
    QTimer::singleShot(kShowSavingAfterMs, this, [this] {
        if (librarySaver_ && librarySaver_->busy() && !librarySaveCursor_) {
            librarySaveCursor_ = true;
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
    });
}

void CVarloDlg::TakeLibrarySaves() {
    if (!librarySaver_) {
        return;
    }
    bool theirsLeft = false;
    for (LibrarySaveDone& done : librarySaver_->Take()) {
        const std::filesystem::path file = store_.configFile("MacroLibraryFile.mlf");
        if (done.print) {
            store_.fingerprints.Record(file, done.print->disk, done.print->ours);
        }
        librarySavesTaken_ = done.number;
        theirsLeft = done.result.libraryLeftTheirs;
        SayTheirsKept(done.result.theirsKept, !ending_);
        if (!done.result.saved) {
            // The file does not hold the edits: they stay in memory for the next save.
            libraryUnsaved = true;
            if (ending_) {
                TellFailureOnTheWayOut(done.result.saved);
            } else {
                startSaveTimer();
                saveFailed(done.result.saved);
            }
        }
    }
    if (librarySaver_->busy()) {
        return;
    }
    if (librarySaveCursor_) {
        librarySaveCursor_ = false;
        QApplication::restoreOverrideCursor();
    }
    if (theirsLeft && !macroManagerOpen && !ending_) {
        // Another program's newer file, which the manager's library had no change over. A file
        // that holds the manager's library is not read again: it holds what is in memory.
        MacroItemLocation ignored;
        ReadLibraryFile(store_.configFile("MacroLibraryFile.mlf"), *library_, ignored,
                        &store_.fingerprints);
        if (link_->FollowLibrary()) {
            MarkDirty(ReportGroup::Buttons);
            link_->ApplyToDevice();
        }
        RefreshPages();
    }
}

void CVarloDlg::FinishLibrarySaves() {
    if (!librarySaver_) {
        return;
    }
    librarySaver_->Wait();
    TakeLibrarySaves();
}

} // namespace varlo
