/*
 * Runs the profile bar: one slot tab per profile, a list box and a menu button that open the
 * profile popup, an action popup per profile, and the add, edit, export, import, remove and
 * program operations. The show list in the application settings decides which profiles appear and
 * in what order. Place and Refresh lay out and label the slots from it, and the menus turn entry
 * positions back into profile indexes through it. Menu choices are stored in pendingOperation and
 * pendingProfile, the popups close, and a 100 ms timer makes OnTimer run RunOperation. Operations
 * that change data save through the window and refresh every page, and a change to the active
 * profile schedules the whole profile to be sent.
 */
#include "mainwindow/ProfileBar.h"

#include <QFileInfo>
#include <algorithm>

#include "dialogs/CAddProfileDlg.h"
#include "dialogs/CAttentionDlg.h"
#include "dialogs/CEditProfileDlg.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/ProgramFollowing.h"
#include "mainwindow/WindowIds.h"
#include "platform/UiGlobals.h"
#include "settings/ConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileShowList.h"
#include "settings/TextNames.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CImageButton.h"
#include "ui/ControlTable.h"

namespace varlo {

namespace {
// Fills the caller's request for a .psf dialog, with the title taken from the text table, and
// returns that same object. Its initial name of ".psf" stays unless ChooseFile replaces it.
const FileDialogRequest& psfRequest(int title, const TextTable& texts, FileDialogRequest& out) {
    out.title = QString::fromStdU16String(texts[title]);
    out.filter = QStringLiteral("psf file(*.psf)|*.psf||");
    out.defaultExtension = QStringLiteral("psf");
    out.initialName = QStringLiteral(".psf");
    return out;
}
// The name an export proposes: the profile's own, without folder separators, never a hidden
// file and never empty.
QString exportFileName(const ProfileRecord& profile, int index) {
    QString name = QString::fromStdU16String(profile.settingValue(PS_ProfileName)).trimmed();
    // A slash would split the name into folders, so "Work/Home" becomes "Work_Home".
    name.replace(u'/', u'_');
    name.remove(QChar(u'\0'));
    // Every leading dot goes, so "..x" becomes "x"; a name made only of dots ends up empty.
    while (name.startsWith(u'.')) {
        name.remove(0, 1);
    }
    if (name.isEmpty()) {
        // The fallback counts from one: index 2 gives "Profile 3".
        name = QStringLiteral("Profile %1").arg(index + 1);
    }
    return name + QStringLiteral(".psf");
}
} // namespace

void ProfileBar::CreateHiddenControls() {
    // The list box opens the same profile menu as the menu button, anchored under the box at 300
    // by 300 unscaled pixels.
    ControlRow list = ComboRow(ids::ProfileListBox, {42, 450, 204, 471},
                               {"combo2_nr.png", "combo2_ov.png"}, false);
    list.onClick = [this] {
        if (auto* box = Find<CComboButton>(ids::ProfileListBox)) {
            const float s = ui().uiScale;
            box->popupOpen = 1;
            OpenProfileMenu({box->rect.left, box->rect.bottom, box->rect.left + scaled(300, s),
                             box->rect.bottom + scaled(300, s)});
        }
    };
    CreateControl(w_, 0, list, w_.Texts());
    // One tab per profile, 25 pixels apart and hidden at creation; Refresh shows the ones in the
    // show list and Place moves them.
    for (int k = 0; k < PROFILE_COUNT; ++k) {
        ControlRow tab;
        tab.id = ids::FirstProfileSlot + k;
        tab.kind = ControlKind::Tab;
        tab.repaintsHost = true; // a switch changes every page
        tab.rect = {50, 480 + 25 * k, 212, 501 + 25 * k};
        tab.images = {"profile_slot_nr.png", "profile_slot_ov.png", "profile_slot_nr2.png",
                      "profile_slot_ov2.png"};
        tab.format = DT_CENTER;
        tab.shown = 0;
        tab.onClick = [this, k] { SwitchTo(k); };
        // The cast relies on a Tab row producing a CTabControl. The right-click anchor uses the
        // slot's rect at click time, so it follows Place.
        auto* created = static_cast<CTabControl*>(CreateControl(w_, 0, tab, w_.Texts()));
        created->index = k;
        created->onRightClick = [this, k] {
            if (const auto* slot = Find<CControlBase>(ids::FirstProfileSlot + k)) {
                OpenActionMenu(k, w_.PopupAnchorRule(slot->rect, 94, 74));
            }
        };
    }
    const std::pair<int, Rect> buttons[] = {{ids::AddProfileButton, {50, 600, 96, 620}},
                                            {ids::EditProfileButton, {182, 634, 228, 654}},
                                            {ids::ExportProfileButton, {112, 634, 158, 654}},
                                            {ids::ImportProfileButton, {42, 634, 88, 654}}};
    // operations pairs with buttons by position, so both arrays must keep the same order and
    // length.
    const int operations[] = {Add, Edit, Export, Import};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const auto& [id, rect] = buttons[i];
        ControlRow row = ImageButtonRow(id, rect, -1, {"add_nr.png", "add_ov.png"}, DT_LEFT, false);
        row.onClick = [this, operation = operations[i]] {
            // Each button acts on the profile that is active when it is clicked, not the one
            // active at creation.
            RunOperation(operation, w_.Store().activeProfileIndex());
        };
        CreateControl(w_, 0, row, w_.Texts());
    }
}

void ProfileBar::CreateMenuButton() {
    // Its hover moves note whether its menu was open, so that a click on it only closes the menu.
    auto* button = static_cast<CImageButton*>(
        CreateControl(w_, 0,
                      ImageButtonRow(ids::ProfileMenuButton, {36, 700, 105, 720}, 0,
                                     {"button2_nr.png", "button2_ov.png"}),
                      w_.Texts()));
    button->reportsHoverMoves = true;
    button->onHoverMove = [this] { menuWasOpen = w_.Popup(ids::SLOT_PROFILE_MENU) != nullptr; };
    button->onClick = [this] {
        if (menuWasOpen) {
            menuWasOpen = false; // the click only lets the open menu close
            return;
        }
        if (const auto* control = Find<CControlBase>(ids::ProfileMenuButton)) {
            const float s = ui().uiScale;
            // The menu starts 201 scaled pixels above the button's bottom edge; OnProfileEntry
            // uses the same offset to line the action menu up with an entry.
            const int top = control->rect.bottom - scaled(201, s);
            OpenProfileMenu({control->rect.left, top, control->rect.left + scaled(300, s),
                             top + scaled(300, s)});
        }
    };
}

void ProfileBar::Place() {
    // The i-th shown profile goes on row i at x 300. Slots of hidden profiles keep their old rect.
    const ProfileShowList list = ReadProfileShowList(w_.Store().appSettings);
    for (int i = 0; i < list.count; ++i) {
        if (CControlBase* slot =
                w_.FindControl(ids::FirstProfileSlot + list.order[static_cast<size_t>(i)])) {
            const Rect r = PlacedRect({300, 480 + 25 * i, 462, 501 + 25 * i}, {});
            slot->SetRect(r.left, r.top, r.right, r.bottom);
        }
    }
    if (CControlBase* add = w_.FindControl(ids::AddProfileButton)) {
        // The add button goes below the last shown row, but never higher than below row 3. With
        // one profile shown it still sits at 483 + 75.
        const int rows = std::max(list.count, 3);
        const Rect r = PlacedRect({300, 483 + 25 * rows, 346, 503 + 25 * rows}, {});
        add->SetRect(r.left, r.top, r.right, r.bottom);
    }
}

void ProfileBar::Refresh() {
    const SettingsStore& store = w_.Store();
    const ProfileShowList list = ReadProfileShowList(store.appSettings);
    // Visibility goes by position in the order: the first count entries are shown and the rest
    // hidden, across all PROFILE_COUNT positions.
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        if (CControlBase* slot =
                w_.FindControl(ids::FirstProfileSlot + list.order[static_cast<size_t>(i)])) {
            slot->SetVisible(i < list.count ? 1 : 0);
        }
    }
    // Names go on every slot, shown or not, by profile index.
    for (int k = 0; k < PROFILE_COUNT; ++k) {
        if (CControlBase* slot = w_.FindControl(ids::FirstProfileSlot + k)) {
            slot->SetText(QString::fromStdU16String(
                store.profiles[static_cast<size_t>(k)].settingValue(PS_ProfileName)));
        }
    }
    ui().profileTabIndex = store.activeProfileIndex();
    if (auto* box = Find<CComboButton>(ids::ProfileListBox)) {
        box->SetDisplayText(
            QString::fromStdU16String(store.activeProfile().settingValue(PS_ProfileName)));
    }
}

void ProfileBar::OpenProfileMenu(Rect anchor) {
    const SettingsStore& store = w_.Store();
    const ProfileShowList list = ReadProfileShowList(store.appSettings);
    auto menu = std::make_unique<CComboProfilePopup>(w_.Texts());
    // All PROFILE_COUNT names start empty; only the first count are filled, in show order, so the
    // rest stay blank.
    menu->profileNames.assign(PROFILE_COUNT, std::u16string());
    // 6 serves as the unset value until the active profile is found. Entry i is then marked as i +
    // 1, so the first shown profile gives 1.
    menu->currentIndex = 6;
    for (int i = 0; i < list.count; ++i) {
        const int profile = list.order[static_cast<size_t>(i)];
        menu->profileNames[static_cast<size_t>(i)] =
            store.profiles[static_cast<size_t>(profile)].settingValue(PS_ProfileName);
        if (profile == store.activeProfileIndex() && menu->currentIndex == 6) {
            menu->currentIndex = i + 1;
        }
    }
    // Its choices come as the entry's kind (a profile and a click, no result to carry).
    menu->onEntry = [this](int kind) { OnProfileEntry(kind, false); };
    menu->onEntryRightClick = [this](int kind) { OnProfileEntry(kind, true); };
    // On deactivation the profile menu closes unless an action menu is open, which keeps it up
    // beside a profile's actions.
    w_.OpenMenu(ids::SLOT_PROFILE_MENU, std::move(menu), anchor, nullptr, [this] {
        if (w_.Popup(ids::SLOT_PROFILE_ACTIONS) == nullptr) {
            w_.ClosePopup(ids::SLOT_PROFILE_MENU);
        }
    });
}

void ProfileBar::OpenActionMenu(int profile, Rect at) {
    auto menu = std::make_unique<CProfileRKeyPopup>(w_.Texts());
    // Any earlier action menu closes first, so only one profile's actions are open at a time. The
    // chosen entry's kind is passed on as the Operation value.
    w_.ClosePopup(ids::SLOT_PROFILE_ACTIONS);
    w_.OpenMenu(
        ids::SLOT_PROFILE_ACTIONS, std::move(menu), at,
        [this, profile](const MenuResult& chosen) { OnActionChosen(profile, chosen.code.kind); },
        [this, profile] { OnActionMenuDeactivated(ids::FirstProfileSlot + profile); });
}

void ProfileBar::OnProfileEntry(int kind, bool rightClick) {
    const float s = ui().uiScale;
    SettingsStore& store = w_.Store();
    const ProfileShowList list = ReadProfileShowList(store.appSettings);
    // Entry kinds 2 to 6 are show-list positions 0 to 4, so kind 3 is the second shown profile. A
    // kind past the shown count is ignored.
    if (kind >= 2 && kind <= 6 && kind - 2 < list.count) {
        const int profile = list.order[static_cast<size_t>(kind - 2)];
        if (!rightClick) {
            SwitchTo(profile);
            return;
        }
        const auto* button = Find<CControlBase>(ids::ProfileMenuButton);
        if (button == nullptr) {
            return;
        }
        const int left = button->rect.left + scaled(225, s);
        // The action menu lines up with the clicked entry, 25 scaled pixels per entry, so kind 3
        // adds 50.
        int top = button->rect.bottom - scaled(201, s) + scaled(25, s) * (kind - 1);
        const int windowTop = w_.ClientToScreen({0, 0}).y;
        // If the point 94 scaled pixels below that top would pass the usable screen height, the
        // top is moved to 74 scaled pixels above that limit.
        if (windowTop + top + scaled(94, s) > w_.UsableHeight()) {
            top = w_.UsableHeight() - windowTop - scaled(74, s);
        }
        OpenActionMenu(profile, {left, top, left + scaled(300, s), top + scaled(300, s)});
    } else if (kind == 7 && !rightClick) {
        pendingOperation = list.count >= PROFILE_COUNT ? NoRoom : Add;
        pendingProfile = store.activeProfileIndex();
        w_.ClosePopup(ids::SLOT_MAIN_MENU);
        w_.ClosePopup(ids::SLOT_PROFILE_ACTIONS);
        w_.ClosePopup(ids::SLOT_PROFILE_MENU);
        w_.SetTimer(ids::TIMER_PROFILE_ACTION, 100);
    }
}

void ProfileBar::OnActionMenuDeactivated(int ownerId) {
    const CWndPopup* actions = w_.Popup(ids::SLOT_PROFILE_ACTIONS);
    // While the action menu still tracks input, losing activation changes nothing.
    if (actions != nullptr && actions->tracking) {
        return;
    }
    // The owning slot is repainted once its menu goes.
    if (CControlBase* owner = w_.FindControl(ownerId)) {
        w_.InvalidateRect(owner->rect);
    }
    w_.ClosePopup(ids::SLOT_PROFILE_ACTIONS);
    w_.ClosePopup(ids::SLOT_PROFILE_MENU);
    bool submenuOpen = false;
    // The main menu stays only while one of the popup slots 3 to 7 is still open.
    for (int slot = 3; slot <= 7; ++slot) {
        submenuOpen = submenuOpen || w_.Popup(slot) != nullptr;
    }
    if (!submenuOpen) {
        w_.ClosePopup(ids::SLOT_MAIN_MENU);
    }
}

void ProfileBar::OnActionChosen(int profile, int operation) {
    // These fields hold the choice until OnTimer reads them; a second choice before the timer
    // fires replaces the first.
    pendingOperation = operation;
    pendingProfile = profile;
    w_.ClosePopup(ids::SLOT_MAIN_MENU);
    w_.ClosePopup(ids::SLOT_PROFILE_ACTIONS);
    w_.ClosePopup(ids::SLOT_PROFILE_MENU);
    w_.SetTimer(ids::TIMER_PROFILE_ACTION, 100);
}

void ProfileBar::SwitchTo(int profile, bool byProgram) {
    w_.ClosePopup(ids::SLOT_PROFILE_MENU);
    // The menu closes even for an out-of-range profile, which is then ignored.
    if (profile < 0 || profile >= PROFILE_COUNT) {
        return;
    }
    if (!byProgram) {
        // Only switches the user makes reach program following; a switch made by program does not.
        w_.Following().OnUserSwitch(profile);
    }
    // Saved by the delayed save the apply restarts.
    w_.Store().appSettings.setCurrentProfile(profile);
    w_.RefreshPages();
    // Every group that differs between the two profiles (power and wake-up too) reaches the
    // mouse, so that it holds what the pages now show.
    w_.ScheduleWholeProfile();
    if (byProgram) {
        // Only a switch made by program shows the on-screen display.
        w_.ShowProfileOsd();
    }
}

QString ProfileBar::ProfileName(int profile) const {
    return QString::fromStdU16String(
        w_.Store().profiles[static_cast<size_t>(profile)].settingValue(PS_ProfileName));
}

void ProfileBar::ShowNext(int profile) {
    // The list as it is now (the window went on while a dialog ran).
    ProfileShowList list = ReadProfileShowList(w_.Store().appSettings);
    // A profile that is already shown leaves the list unchanged.
    if (list.shows(profile)) {
        return;
    }
    auto* at = std::find(list.order.begin() + list.count, list.order.end(), profile);
    // The rotation moves the profile to the first hidden position and shifts the hidden ones
    // before it back by one, so hidden [2,4,5] with profile 5 becomes [5,2,4]. The count then
    // takes it in.
    std::rotate(list.order.begin() + list.count, at, at + 1);
    ++list.count;
    WriteProfileShowList(w_.Store().appSettings, list);
}

bool ProfileBar::Ask(const QString& question) {
    // The skin's notice dialog: its OK goes on; its close button and Escape change nothing.
    CAttentionDlg dialog(w_.Text(texts::Attention), question, &w_, w_.Texts());
    return dialog.DoModal() == IDOK;
}

void ProfileBar::SaveAndRefresh() {
    // The window's own save: a failure is said and stays pending, and a file another program
    // changed meanwhile is never overwritten.
    (void)w_.SaveNow();
    w_.RefreshPages();
}

QString ProfileBar::ChooseFile(bool save, int title, const QString& initialName) {
    FileDialogRequest request;
    psfRequest(title, w_.Texts(), request);
    if (!initialName.isEmpty()) {
        request.initialName = initialName;
    }
    // When chooseFile is set, it answers with the same request in place of the platform dialog.
    if (chooseFile) {
        return chooseFile(save, request);
    }
    return save ? ChooseFileToSave(&w_, request) : ChooseFileToOpen(&w_, request);
}

void ProfileBar::ImportInto(int profile) {
    w_.WhenLibraryReady([this, profile] { ImportNow(profile); });
}

void ProfileBar::ImportNow(int profile) {
    const QString file = ChooseFile(false, 142);
    if (file.isEmpty()) {
        return;
    }
    const QString fileName = QFileInfo(file).fileName();
    auto unreadable = [&] {
        // Nothing changed; the user hears why instead of silence.
        w_.ShowNotice(w_.Text(texts::FileNotRead) + QStringLiteral(" ") + fileName);
    };
    // A file that is no profile is said at once, before any question.
    ProfileRecord probe = w_.Store().profiles[static_cast<size_t>(profile)];
    if (!ReadProfileFile(file.toStdString(), probe)) {
        unreadable();
        return;
    }
    // The import replaces the whole profile: the user agrees first.
    if (!Ask(w_.Text(texts::ReplaceProfile)
                 .replace(QStringLiteral("%1"), ProfileName(profile))
                 .replace(QStringLiteral("%2"), fileName))) {
        return;
    }
    const ImportOutcome outcome =
        ImportProfile(w_.Store(), profile, file.toStdString(), &w_.Library());
    if (!outcome.parsed) {
        unreadable(); // gone or changed since it was read
        return;
    }
    if (outcome.libraryChanged) {
        w_.LibraryChanged();
    }
    // An import into an inactive profile only changes stored data; nothing is sent to the mouse.
    if (profile == w_.Store().activeProfileIndex()) {
        // What the pages now show reaches the mouse: every group that differs.
        w_.ScheduleWholeProfile();
    }
    // The window's own save: only what changed, never over another program's newer file (a
    // failure is said and stays pending).
    static_cast<void>(w_.SaveNow());
    w_.RefreshPages();
    // Values the mouse does not take: the file keeps them, the user hears what is sent instead.
    if (!w_.Store().notices.empty()) {
        // Notices are joined one per line and then cleared, so each one is shown once.
        QString text;
        for (const std::string& notice : w_.Store().notices) {
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                    QString::fromStdString(notice);
        }
        w_.Store().notices.clear();
        w_.ShowNotice(text);
    }
}

void ProfileBar::ExportFrom(int profile) {
    const QString file = ChooseFile(
        true, 143, exportFileName(w_.Store().profiles[static_cast<size_t>(profile)], profile));
    if (file.isEmpty()) {
        return;
    }
    const SaveResult saved = ExportProfile(w_.Store(), profile, file.toStdString());
    if (!saved) {
        // Only the first failure is described.
        w_.ShowNotice(w_.Text(texts::FileNotWritten) + QStringLiteral(" ") +
                      QString::fromStdString(saved.failures.front().describe()));
    }
}

void ProfileBar::RunOperation(int operation, int profile) {
    SettingsStore& store = w_.Store();
    // An out-of-range profile does nothing, whatever the operation.
    if (profile < 0 || profile >= PROFILE_COUNT) {
        return;
    }
    switch (operation) {
    case Import:
        ImportInto(profile);
        return;
    case Export:
        ExportFrom(profile);
        return;
    case Edit: {
        ProfileRecord& target = store.profiles[static_cast<size_t>(profile)];
        CEditProfileDlg dialog(&w_, w_.Texts(), target.settingValue(PS_ProfileName));
        // A cancelled dialog leaves the name and the files untouched.
        if (const std::optional<std::u16string> name = dialog.Ask()) {
            target.setProfileName(*name);
            SaveAndRefresh();
        }
        return;
    }
    case Remove: {
        // The active profile cannot be removed from the list, since the pages show it.
        if (profile == store.activeProfileIndex()) {
            w_.ShowNotice(w_.Text(texts::ActiveProfileStaysListed));
            return;
        }
        if (!ReadProfileShowList(store.appSettings).shows(profile)) {
            return; // not shown: nothing to remove
        }
        // A removed profile's slot is the one the next "New" resets to defaults.
        if (!Ask(w_.Text(texts::RemoveFromList)
                     .replace(QStringLiteral("%1"), ProfileName(profile)))) {
            return;
        }
        // The list as it is after the question (the window went on meanwhile).
        ProfileShowList list = ReadProfileShowList(store.appSettings);
        // Both checks run again because the active profile or the list may have changed while the
        // question was open; a removal that fails ends quietly.
        if (profile == store.activeProfileIndex() || !list.remove(profile)) {
            return;
        }
        WriteProfileShowList(store.appSettings, list);
        SaveAndRefresh();
        return;
    }
    case Add: {
        const ProfileShowList list = ReadProfileShowList(store.appSettings);
        if (list.count >= PROFILE_COUNT) {
            w_.ShowNotice(w_.Text(texts::AllProfilesListed));
            return;
        }
        // New takes a profile the bar does not show, never the active one while another is
        // free: the active one is what the pages show and the mouse holds.
        const int active = store.activeProfileIndex();
        // The search covers only the hidden part of the order, from position count onward.
        const int* free = std::find_if(list.order.begin() + list.count, list.order.end(),
                                       [active](int candidate) { return candidate != active; });
        // If the active profile is the only hidden one, it is the one reset, and only after the
        // user agrees.
        const int hidden = free != list.order.end() ? *free : active;
        if (hidden == active && !Ask(w_.Text(texts::ActiveProfileOnlyUnlisted)
                                         .replace(QStringLiteral("%1"), ProfileName(active)))) {
            return;
        }
        // The show list the dialog counts on is the sound one.
        WriteProfileShowList(store.appSettings, list);
        const uint16_t sensorId = store.sensorId;
        CAddProfileDlg dialog(&w_, w_.Texts());
        if (const std::optional<std::u16string> name = dialog.Ask()) {
            // The bar shows one profile more: the hidden one, from its defaults.
            ShowNext(hidden);
            ProfileRecord& added = store.profiles[static_cast<size_t>(hidden)];
            // The reset comes after ShowNext, so the new slot appears with default settings and
            // the entered name.
            ResetProfileToDefaults(added, 0, sensorId, w_.Texts(), *w_.Store().mouse);
            added.setProfileName(*name);
            SaveAndRefresh();
            // The active profile is compared again, since it may have changed while the dialog
            // ran.
            if (hidden == store.activeProfileIndex()) {
                w_.ScheduleWholeProfile(); // what the pages now show reaches the mouse
            }
        }
        return;
    }
    case NoRoom:
        w_.ShowNotice(w_.Text(texts::AllProfilesListed));
        return;
    case Programs:
        // The following dialog's changes are saved only on OK.
        if (w_.Following().OpenDialog(profile) == IDOK) {
            SaveAndRefresh();
        }
        return;
    // Unknown codes, including the -1 that OnTimer leaves after a run, do nothing.
    default:
        return;
    }
}

bool ProfileBar::OnTimer(int id) {
    if (id != ids::TIMER_PROFILE_ACTION) {
        return false;
    }
    // The timer is killed and the pending choice cleared before the operation runs. The operation
    // may open modal dialogs, and a new choice made meanwhile then stays pending.
    w_.KillTimer(id);
    const int operation = pendingOperation;
    pendingOperation = -1;
    RunOperation(operation, pendingProfile);
    return true;
}

} // namespace varlo
