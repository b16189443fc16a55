// The macro manager's library commands: the tree's context menu, new, renamed and deleted
// items, .mkf and .mbf export and import, and writing the library file.
#include <QFileInfo>
#include <QStringList>

#include "common/Utf16.h"
#include "dialogs/CAttentionDlg.h"
#include "macros/LibraryImport.h"
#include "macros/MacroLibraryFile.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "macroui/CMacroKeyOrFolderNameDlg.h"
#include "macroui/CMacroKeyRenameDlg.h"
#include "macroui/CMacroManagerDlg.h"
#include "macroui/ListScroller.h"
#include "macroui/MacroManagerPopups.h"
#include "platform/UiGlobals.h"
#include "settings/MacroUse.h"
#include "settings/ProfileRecord.h"
#include "settings/TextNames.h"

namespace varlo {

namespace {
// Shown after an import whose `recounted` value is above zero.
constexpr int kRecountedText = 482;

QString filterOf(const QString& extension) {
    // For "mkf" this gives "mkf file(*.mkf)|*.mkf||".
    return QStringLiteral("%1 file(*.%1)|*.%1||").arg(extension);
}
} // namespace

void CMacroManagerDlg::OpenContextMenu(int x, int y) {
    // The menu's entries depend on the selection: none (or a free slot), a folder, or a macro.
    const MacroItem* item = library_.ItemAt(library_.selection);
    CMacroListPopup::Selection kind = CMacroListPopup::Selection::None;
    if (item != nullptr && !item->isFree()) {
        kind = item->isFolder != 0 ? CMacroListPopup::Selection::Folder
                                   : CMacroListPopup::Selection::Macro;
    }
    const float s = ui().uiScale;
    const Point topLeft = ClientToScreen({x, y});
    // Any popup already in slot 0 is closed before the new one is stored there.
    ClosePopup(0);
    auto* popup = new CMacroListPopup(texts(), kind); // deletes itself when closed
    popup->onChoice = [this](const MenuResult& chosen) {
        // Only the chosen item's code kind is kept, copied into the deferred task, which passes it
        // to RunCommand.
        RunAfterMenu([this, command = chosen.code.kind] { RunCommand(command); });
    };
    popup->onDeactivated = [this] { MenuClosed(); };
    popup->Create(this, topLeft.x, topLeft.y, topLeft.x + scaled(300, s),
                  topLeft.y + scaled(300, s));
    SetPopup(0, popup);
}

// Commands are the code kinds that CMacroListPopup gives its items. Any other value does nothing.
void CMacroManagerDlg::RunCommand(int command) {
    switch (command) {
    case 0:
        NewItem(false);
        return;
    case 1:
        NewItem(true);
        return;
    case 2:
        ExportFile(false);
        return;
    case 3:
        ImportFile(false);
        return;
    case 4:
        RenameItem();
        return;
    case 5:
        DeleteItem();
        return;
    case 6:
        ImportFile(true);
        return;
    case 7:
        ExportFile(true);
        return;
    default:
        return;
    }
}

void CMacroManagerDlg::NewItem(bool folder) {
    CMacroKeyOrFolderNameDlg dialog(this, texts(), folder ? 1 : 0);
    const std::optional<std::u16string> name = dialog.Ask();
    if (!name) {
        return;
    }
    if (name->empty()) {
        Notice(texts::EnterName);
        return;
    }
    if (HoldsControlCharacter(*name)) {
        Notice(texts::NameControlCharacter); // a line break would break the library's file
        return;
    }
    // The Add calls return 1 for a name already taken, and move `at` to the new item only when one
    // was added.
    const MacroItemLocation before = library_.selection;
    MacroItemLocation at = before;
    const int taken =
        folder ? library_.AddFolderAtSelection(*name, at) : library_.AddMacroAtSelection(*name, at);
    if (taken == 1) {
        Notice(texts::NameTaken);
        return;
    }
    if (at == before) {
        return; // the folder is full, or a folder cannot go that deep
    }
    // A folder that was selected is opened, so the item just added at it can be shown and
    // selected.
    if (MacroItem* previous = library_.ItemAt(before);
        previous != nullptr && !previous->isFree() && previous->isFolder != 0) {
        previous->isOpen = 1;
    }
    library_.selection = at;
    // The tree's row comes from the new location, then the tree scrolls to it and the step list
    // follows the new current macro.
    tree->selectedRow = library_.RowOfLocation(at);
    tree->EnsureSelectionVisible();
    SyncCurrentMacro();
}

void CMacroManagerDlg::RenameItem() {
    MacroItem* item = library_.ItemAt(library_.selection);
    // A free slot or no selection is ignored without a notice, unlike DeleteItem.
    if (item == nullptr || item->isFree()) {
        return;
    }
    CMacroKeyRenameDlg dialog(this, texts(), item->name);
    const std::optional<std::u16string> name = dialog.Ask();
    if (!name) {
        return; // cancelled, or the name did not change
    }
    if (name->empty()) {
        Notice(texts::EnterName);
        return;
    }
    if (HoldsControlCharacter(*name)) {
        Notice(texts::NameControlCharacter);
        return;
    }
    // The name is checked only against items next to the selection.
    if (library_.NameExistsAmongSiblings(*name, library_.selection)) {
        Notice(texts::NameTaken);
        return;
    }
    item->name = *name;
    if (item->macro) {
        item->macro->name = *name; // what its buttons' copies are named after
    }
    Invalidate();
}

void CMacroManagerDlg::DeleteItem() {
    const MacroItem* item = library_.ItemAt(library_.selection);
    if (item == nullptr || item->isFree()) {
        Notice(texts::SelectItemFirst);
        return;
    }
    // The check is skipped when no profiles were given, and comes before the question so that a
    // refused delete asks nothing.
    if (services_.profiles != nullptr) {
        // A button of any profile that plays it would become "Disabled" at the next switch:
        // it stays, and the notice names those profiles (no question about a delete that
        // cannot happen).
        const std::vector<int> users =
            ProfilesPlayingItem(*services_.profiles, library_, library_.selection);
        if (!users.empty()) {
            // One text is used for a single profile and another for several; the quoted names go
            // into %1.
            Notice(users.size() == 1 ? 258 : 259, ProfileNames(users));
            return;
        }
    }
    if (!Confirm(texts::DeleteSelectedItem)) {
        return;
    }
    library_.DeleteItem(library_.selection);
    // After a delete nothing is selected: the tree row is -1 and the current macro is resynced.
    library_.selection = MacroItemLocation::none();
    tree->selectedRow = -1;
    tree->EnsureSelectionVisible();
    SyncCurrentMacro();
}

QString CMacroManagerDlg::ProfileNames(const std::vector<int>& profiles) const {
    // For profiles {0, 2}, named "Work" and unnamed, this gives “Work”, “” followed by text 87 in
    // quotes, joined by a comma and a space.
    QStringList names;
    for (int p : profiles) {
        std::u16string name =
            (*services_.profiles)[static_cast<size_t>(p)].settingValue(PS_ProfileName);
        if (name.empty()) {
            name = texts()[85 + p]; // "Profile N"
        }
        names.push_back(QStringLiteral("\u201C%1\u201D").arg(QString::fromStdU16String(name)));
    }
    return names.join(QStringLiteral(", "));
}

QString CMacroManagerDlg::ChooseFile(bool save, int title, const QString& extension,
                                     const QString& name) {
    FileDialogRequest request;
    request.title = text(title);
    request.filter = filterOf(extension);
    request.defaultExtension = extension;
    request.initialName = name;
    // When set, the chooseFile service takes the place of the platform's open and save dialogs.
    if (services_.chooseFile) {
        return services_.chooseFile(save, request);
    }
    return save ? ChooseFileToSave(this, request) : ChooseFileToOpen(this, request);
}

void CMacroManagerDlg::ExportFile(bool wholeLibrary) {
    const MacroItem* item = library_.ItemAt(library_.selection);
    const bool selected = item != nullptr && !item->isFree();
    // A single export needs a selected macro, while a whole-library export goes ahead with any
    // selection or none.
    if (!wholeLibrary && (!selected || item->isFolder != 0)) {
        return;
    }
    const QString extension = wholeLibrary ? QStringLiteral("mbf") : QStringLiteral("mkf");
    // For a macro named "Copy" the offered name is "Copy.mkf". With nothing selected, a whole
    // export offers "AllMacroKey.mbf".
    const QString base =
        selected ? QString::fromStdU16String(item->name) : QStringLiteral("AllMacroKey");
    const QString file = ChooseFile(true, wholeLibrary ? 255 : 253, extension,
                                    base + QStringLiteral(".") + extension);
    if (file.isEmpty()) {
        return;
    }
    // The current selection is passed along here, whereas SaveLibrary passes none.
    const SaveResult saved = WriteLibraryFile(file.toStdString(), library_, library_.selection);
    if (!saved) {
        // Never a silent failure: the file and the reason.
        ShowNotice(this, texts(),
                   text(404) + QStringLiteral(" ") +
                       QString::fromStdString(saved.failures.front().describe()));
    }
}

void CMacroManagerDlg::ImportFile(bool wholeLibrary) {
    const QString extension = wholeLibrary ? QStringLiteral("mbf") : QStringLiteral("mkf");
    const QString file =
        ChooseFile(false, wholeLibrary ? 256 : 254, extension, QStringLiteral(".") + extension);
    if (file.isEmpty()) {
        return;
    }
    const ImportResult result = wholeLibrary ? ImportLibraryFile(library_, file.toStdString())
                                             : ImportMacroFile(library_, file.toStdString());
    switch (result.status) {
    case ImportStatus::NameTaken:
        Notice(texts::NameTaken);
        return;
    case ImportStatus::Unreadable:
    case ImportStatus::NoItem:
        ShowNotice(this, texts(), text(405) + QStringLiteral(" ") + QFileInfo(file).fileName());
        return;
    case ImportStatus::NoRoom:
    // NoRoom is handled like a success: the tree is refreshed with whatever the import left.
    case ImportStatus::Imported:
        break;
    }
    // The tree row follows `library_.selection` as the import left it.
    tree->selectedRow = library_.RowOfLocation(library_.selection);
    tree->EnsureSelectionVisible();
    SyncCurrentMacro();
    if (result.recounted > 0) {
        Notice(kRecountedText); // the file's count would have played fewer steps
    }
}

bool CMacroManagerDlg::SaveLibrary() {
    // The owner's saveLibrary service is used when set; otherwise the manager writes `libraryFile`
    // with no selection.
    const SaveResult saved =
        services_.saveLibrary
            ? services_.saveLibrary()
            : WriteLibraryFile(services_.libraryFile, library_, MacroItemLocation::none());
    // Updated on every save, so a later success clears an earlier failure. saveFailed is called
    // only on failure and only when set.
    unsaved_ = !saved;
    if (!saved && services_.saveFailed) {
        services_.saveFailed(saved);
    }
    return static_cast<bool>(saved);
}

} // namespace varlo
