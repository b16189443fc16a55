// The window's saves of the data folder. Another program (varloctl, a second tool) may have
// changed a file since the window read or wrote it: the window never writes its older copy
// over that. Without a change of its own the window takes the other version (the pages show it,
// the mouse gets it); with one, the other version is kept beside the file and the user is told.
#include <cstdio>

#include "macros/MacroLibraryFile.h"
#include "mainwindow/CVarloDlg.h"
#include "settings/ButtonMacros.h"

namespace varlo {

SaveResult CVarloDlg::SaveDataFolder(bool follow) {
    link_->setSavePending(false);
    const int activeBefore = store_.activeProfileIndex();
    DataFolderSave result = SaveSettingsFiles(store_);
    if (libraryUnsaved) {
        const DataFolderSave library = SaveLibraryFile(store_, *library_, !macroManagerOpen);
        libraryUnsaved = !library.saved;
        result += library;
    }
    if (follow) {
        FollowReadBack(result, activeBefore);
    }
    SayTheirsKept(result.theirsKept, follow);
    return result.saved;
}

void CVarloDlg::FollowReadBack(const DataFolderSave& result, int activeBefore) {
    if (!result.anySettingReloaded() && !result.libraryReloaded) {
        return;
    }
    const int active = store_.activeProfileIndex();
    if (result.libraryReloaded) {
        link_->setRefreshMacroCopies();
        RefreshProfilesCopies();
    }
    bool playsMacro = false;
    for (const ButtonAssignment& button : store_.activeProfile().buttons) {
        playsMacro = playsMacro || button.code.kind == function_kind::Macro;
    }
    // The mouse is brought in line as after a user's change: only what differs is sent.
    if (active != activeBefore || result.profileReloaded[static_cast<size_t>(active)]) {
        for (ReportGroup group : {ReportGroup::Buttons, ReportGroup::Main, ReportGroup::Power,
                                  ReportGroup::MotionWake}) {
            ScheduleApply(group);
        }
    } else if (result.libraryReloaded && playsMacro) {
        ScheduleApply(ReportGroup::Buttons);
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
    const DataFolderSave result = SaveLibraryFile(store_, *library_, false);
    SayTheirsKept(result.theirsKept, true);
    return result.saved;
}

void CVarloDlg::RunMacroManager(const std::function<bool()>& run) {
    macroManagerOpen = true;
    const bool saved = run();
    macroManagerOpen = false;
    if (saved) {
        // The file holds the manager's library, or another program's newer one.
        MacroItemLocation ignored;
        ReadLibraryFile(store_.configFile("MacroLibraryFile.mlf"), *library_, ignored,
                        &store_.fingerprints);
    } else {
        // The file does not hold the edits: keep them in memory and save them again later.
        libraryUnsaved = true;
        startSaveTimer();
    }
    link_->setRefreshMacroCopies();
    RefreshProfilesCopies();
    bool playsMacro = false;
    for (const ButtonAssignment& button : Profile().buttons) {
        playsMacro = playsMacro || button.code.kind == function_kind::Macro;
    }
    if (playsMacro) {
        MarkDirty(ReportGroup::Buttons);
        link_->ApplyToDevice();
    }
    RefreshPages();
}

void CVarloDlg::RefreshProfilesCopies() {
    // Every profile's files follow the library at once: a profile loaded later (a switch, the
    // next start) must not find steps its macro no longer has.
    if (!RefreshButtonCopies(store_.profiles, *library_).empty()) {
        startSaveTimer();
    }
}

} // namespace varlo
