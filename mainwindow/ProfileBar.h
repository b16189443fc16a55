// The profile bar: the profile menu of button 3502 with the shown profiles, switching, and the
// action menu (import, export, rename, remove) with "add"; the hidden slot row and buttons do
// the same things.
#pragma once

#include <array>

#include "mainwindow/PageHost.h"
#include "platform/FileDialogs.h"

namespace varlo {

class ProfileBar : public Page {
public:
    using Page::Page;

    void CreateHiddenControls(); // list box, slot row, add/edit/export/import (group 0)
    void CreateMenuButton();     // 3502
    void CreateControls() override {}
    void Refresh() override;
    void Place() override;
    bool OnTimer(int id) override;

    // A switch by the user (a click, a command): the choice that following programs returns to.
    // `byProgram`: the program in front asked for it; the on-screen display names the profile.
    void SwitchTo(int profile, bool byProgram = false);
    // Runs a profile operation at once (timer 60 runs the one chosen in the menu).
    void RunOperation(int operation, int profile);

    enum Operation {
        Import = 0,
        Export = 1,
        Edit = 2,
        Remove = 3,
        Add = 4,
        NoRoom = 5,
        Programs = 6
    };
    int pendingOperation = -1;
    int pendingProfile = 0;
    bool menuWasOpen = false;
    // The file dialogs; tests answer them.
    std::function<QString(bool save, const FileDialogRequest&)> chooseFile;

private:
    void OpenProfileMenu(Rect anchor);
    void OpenActionMenu(int profile, Rect at);
    // A left or right click on an entry of the profile menu (its entry kind).
    void OnProfileEntry(int kind, bool rightClick);
    // The action menu of the profile slot `ownerId` lost activation.
    void OnActionMenuDeactivated(int ownerId);
    // An operation of the action menu runs a moment later, as the menus go.
    void OnActionChosen(int profile, int operation);
    void SaveAndRefresh();
    // A profile the bar does not show becomes the next one it shows.
    void ShowNext(int profile);
    QString ProfileName(int profile) const;
    // A yes/no question in the notice dialog; true when the user chose OK.
    bool Ask(const QString& question);
    QString ChooseFile(bool save, int title, const QString& initialName = QString());
    // An import may add macros to the library: it waits until the library is there.
    void ImportInto(int profile);
    void ImportNow(int profile);
    void ExportFrom(int profile);
};

} // namespace varlo
