// The window's saves of the data folder. Another program (varloctl, a second tool) may have
// changed a file since the window read or wrote it: the window never writes its older copy
// over that. Without a change of its own the window takes the other version (the pages show it,
// the mouse gets it); with one, the other version is kept beside the file and the user is told.
#include <cstdio>

#include "macros/MacroLibraryFile.h"
#include "mainwindow/CVarloDlg.h"

namespace varlo {

SaveResult CVarloDlg::SaveDataFolder(bool follow) {
    link_->setSavePending(false);
    const int activeBefore = store_.activeProfileIndex();
    DataFolderSave result = SaveSettingsFiles(store_);
    // Before the library has joined, nothing could change it: the empty one is never written.
    if (libraryUnsaved && libraryReady_) {
        FinishLibrarySaves(); // the saver's earlier copy never lands after this one
        const DataFolderSave library = SaveLibraryFile(store_, *library_, !macroManagerOpen);
        libraryUnsaved = !library.saved;
        result += library;
    }
    if (follow) {
        FollowReadBack(result, activeBefore);
    }
    SayTheirsKept(result.theirsKept, follow);
    // What the mouse took, or that it refused something, outlives the program.
    SaveResult saved = result.saved;
    saved += link_->SavePicture();
    return saved;
}

void CVarloDlg::FollowReadBack(const DataFolderSave& result, int activeBefore) {
    if (!result.anySettingReloaded() && !result.libraryReloaded) {
        return;
    }
    const int active = store_.activeProfileIndex();
    // Every profile's buttons follow the library they name; their files get the new copies.
    const bool copiesChanged = result.libraryReloaded && link_->FollowLibrary();
    // The mouse is brought in line as after a user's change: only what differs is sent.
    if (active != activeBefore || result.profileReloaded[static_cast<size_t>(active)] ||
        copiesChanged) {
        ScheduleWholeProfile();
    }
    RefreshPages();
}

void CVarloDlg::SayTheirsKept(const std::vector<std::string>& sentences, bool notice) {
    if (sentences.empty()) {
        return;
    }
    QString text;
    for (const std::string& sentence : sentences) {
        std::fprintf(stderr, "varlo: %s\n", sentence.c_str());
        text +=
            (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(sentence);
    }
    if (notice) {
        ShowNotice(text);
    }
}

SaveResult CVarloDlg::SaveLibraryForManager() {
    // The outcome comes back later; a failure is said then and the library saved again.
    StartLibrarySave();
    return {};
}

void CVarloDlg::RunMacroManager(const std::function<bool()>& run) {
    macroManagerOpen = true;
    const bool saved = run();
    macroManagerOpen = false;
    if (!saved) {
        // The file does not hold the edits: keep them in memory and save them again later.
        libraryUnsaved = true;
        startSaveTimer();
    }
    // Every profile's buttons play the library's macros as they now are (labels too); the
    // active profile's changed macros reach the mouse now, the files at the save the apply
    // starts.
    if (link_->FollowLibrary()) {
        MarkDirty(ReportGroup::Buttons);
        link_->ApplyToDevice();
    }
    RefreshPages();
}

} // namespace varlo
