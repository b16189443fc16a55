/*
 * This file builds the button column's badges and combo boxes, one row per mouse button plus a
 * hidden ninth box, and turns a chosen function into the active profile's button entry. A box
 * click opens the function menu in the main slot, and hovering its entries opens a submenu in the
 * slot kSubmenus gives. A menu entry, a submenu item or a dialog result each end in
 * StoreButtonChoice followed by LeftClickGuard. Dialogs are queued until the menus have closed,
 * and the macro dialogs also wait for the library. The boxes' hover sets hoveredBox, which picks
 * the mark DrawHoverMark paints over the mouse picture.
 */
#include "mainwindow/ButtonPage.h"

#include <algorithm>

#include "dialogs/CFireKeyDlg.h"
#include "dialogs/CShortcutDlg.h"
#include "macros/MacroLibraryFile.h"
#include "macroui/CMacroManagerDlg.h"
#include "macroui/CMacroSelectDlg.h"
#include "mainwindow/WindowIds.h"
#include "model/MouseModel.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "settings/FunctionVocabulary.h"
#include "settings/TextNames.h"
#include "ui/CComboButton.h"
#include "ui/ControlTable.h"

namespace varlo {

namespace {

// The design's rows: a box for each of the mouse's buttons, then the hidden box it keeps.
constexpr int kRows = 9;
// These are the design-unit tops of each row's box and badge. Row i uses index i in both, and the
// hidden box takes the row right after the last button.
constexpr int kBoxTops[kRows] = {91, 121, 150, 179, 208, 237, 266, 295, 324};
constexpr int kBadgeTops[kRows] = {92, 122, 151, 180, 209, 238, 267, 296, 325};

// An image drawn over the mouse picture at design position x, y.
struct Mark {
    const char* image;
    int x;
    int y;
};
// The hidden box's hover mark; the buttons' own are in the mouse's description.
constexpr Mark kHiddenBoxMark{"mouse/number9.png", 458, 234};

// The submenus, by the main menu's entry that opens them.
struct Submenu {
    int entryKind;
    int slot;
    // The submenu's top, below the box's bottom edge, in design units.
    int offset;
    // Used instead, below the main menu's top, when PopupWasClamped reports that menu was clamped.
    int clampedOffset;
};
constexpr Submenu kSubmenus[] = {
    {6, ids::SLOT_DPI_MENU, 102, 118},     {11, ids::SLOT_MEDIA_MENU, 213, 89},
    {15, ids::SLOT_LOCK_MENU, 296, 118},   {13, ids::SLOT_WINDOWS_MENU, 257, 176},
    {12, ids::SLOT_OFFICE_MENU, 235, 110},
};

// A kind with no submenu gives nullptr, and OnEntryHover then closes the submenus.
const Submenu* submenuOfEntry(int entryKind) {
    for (const Submenu& submenu : kSubmenus) {
        if (submenu.entryKind == entryKind) {
            return &submenu;
        }
    }
    return nullptr;
}

// Any kind not named here, 12 included, gets the office menu. OpenSubmenu reaches this only for
// kinds found in kSubmenus.
std::unique_ptr<MenuPopup> makeSubmenu(int entryKind, const TextTable& texts) {
    switch (entryKind) {
    case 6:
        return std::make_unique<CDPIPopup>(texts);
    case 11:
        return std::make_unique<CMultimediaPopup>(texts);
    case 15:
        return std::make_unique<CDPILockPopup>(texts);
    case 13:
        return std::make_unique<CWindowsManagePopup>(texts);
    default:
        return std::make_unique<COfficePopup>(texts);
    }
}

// Every id from the first box to the ninth counts, the hidden box included.
bool isBox(int id) {
    return id >= ids::FirstButtonBox && id <= ids::NinthButtonBox;
}

} // namespace

void ButtonPage::CreateMousePicture() {
    CreateControl(w_, 0, ImageRow(ids::MousePicture, {428, 121, 680, 603}, "mouse/mouse_nr.png"),
                  w_.Texts());
}

// Capped at eight so the ninth row stays free for the hidden box. A 6-button mouse gives 6, and a
// 10-button one gives at most 8.
int ButtonPage::Buttons() {
    return std::min({w_.Store().mouse->buttonCount(), BUTTON_COUNT, kRows - 1});
}

void ButtonPage::CreateControls() {
    static const char* const kBadges[kRows] = {
        "mouse/serial_number1.png", "mouse/serial_number2.png", "mouse/serial_number3.png",
        "mouse/serial_number4.png", "mouse/serial_number5.png", "mouse/serial_number6.png",
        "mouse/serial_number7.png", "mouse/serial_number8.png", "mouse/serial_number9.png"};
    const int buttons = Buttons();
    // There is one badge more than there are buttons. With 6 buttons, rows 0..5 show badges 1..6,
    // and row 6 gets the ninth badge, not shown.
    for (int i = 0; i <= buttons; ++i) {
        const int badge = i < buttons ? i : kRows - 1;
        CreateControl(w_, 0,
                      ImageRow(ids::MousePicture, {52, kBadgeTops[i], 73, kBadgeTops[i] + 19},
                               kBadges[badge], i < buttons),
                      w_.Texts());
    }
    // The same rows again for the boxes. The extra one is the hidden box, with the ninth id, its
    // own skin and not shown.
    for (int i = 0; i <= buttons; ++i) {
        const bool hidden = i == buttons;
        const int boxId = hidden ? ids::NinthButtonBox : ids::FirstButtonBox + i;
        ControlRow box = ComboRow(boxId, {82, kBoxTops[i], 244, kBoxTops[i] + 21},
                                  hidden ? SkinImages{"combo2_nr.png", "combo2_ov.png"}
                                         : SkinImages{"button1_nr.png", "button1_ov.png"},
                                  !hidden);
        box.literal = u"Disable";
        box.textInset = 8;
        box.onClick = [this, boxId] { OpenFunctionMenu(boxId); };
        CreateControl(w_, 0, box, w_.Texts())->onHover = [this, boxId](bool entered) {
            // The box id becomes 1..9 for DrawHoverMark, with 0 on leaving, and the mouse
            // picture's area is repainted.
            hoveredBox = entered ? boxId - ids::FirstButtonBox + 1 : 0;
            w_.InvalidateRect(PlacedRect({428, 121, 680, 603}, {}));
        };
    }
    // Inside its panel, on a face of its own size: its rounded ends neither stretched nor cut.
    ControlRow manager = ImageButtonRow(ids::MacroManagerButton, {44, 355, 258, 380}, 8,
                                        {"button_wide_nr.png", "button_wide_ov.png"});
    manager.onClick = [this] { MacroManager(); };
    CreateControl(w_, 0, manager, w_.Texts());
}

void ButtonPage::Refresh() {
    const ProfileRecord& profile = w_.Profile();
    // Only the buttons' boxes get the profile's labels, so the hidden box keeps its text.
    for (int i = 0; i < Buttons(); ++i) {
        SetBoxText(ids::FirstButtonBox + i, profile.buttons[static_cast<size_t>(i)].label);
    }
}

void ButtonPage::SetBoxText(int boxId, const std::u16string& text) {
    if (auto* box = Find<CComboButton>(boxId)) {
        box->SetDisplayText(QString::fromStdU16String(text));
    }
}

void ButtonPage::ClearPopupOpen(int boxId) {
    if (auto* box = Find<CComboButton>(boxId)) {
        box->popupOpen = 0;
        w_.InvalidateRect(box->rect);
    }
}

std::optional<int> ButtonPage::EntryOfBox(int boxId) {
    switch (boxId) {
    case 2013:
        return 0;
    case 2014:
        return 1;
    case 2016:
        return 3;
    case 2017:
        return 4;
    case 2018:
        return 5;
    case 2019:
        return 6;
    case 2020:
        return 7;
    default:
        if (boxId >= 2021 && boxId <= 2026) {
            return std::nullopt;
        }
        return 2; // how 2015 reaches entry 2
    }
}

void ButtonPage::StoreButtonChoice(int boxId, const std::u16string& label, const FunctionCode& code,
                                   const MacroKey* macro, int32_t macroIndex) {
    // A box with no entry stores nothing. The entry's macro is cleared each time and copied only
    // when one is given, and macroIndex is written only then.
    const std::optional<int> entry = EntryOfBox(boxId);
    if (!entry) {
        return;
    }
    ButtonAssignment& button = w_.Profile().buttons[static_cast<size_t>(*entry)];
    button.label = label;
    button.code = code;
    button.macro.Clear();
    if (macro != nullptr) {
        button.macro.CopyFrom(*macro);
        button.macroIndex = macroIndex;
    }
}

// With at least one left click left, the button report is scheduled. Otherwise the box is reset
// and the notice follows 100 ms later through OnTimer.
void ButtonPage::LeftClickGuard(int boxId) {
    if (CountLeftClickButtons(w_.Profile()) >= 1) {
        w_.ScheduleApply(ReportGroup::Buttons);
        return;
    }
    // The last left click is not given away: the box goes back to it and says why.
    SetBoxText(boxId, w_.Texts()[texts::LeftClick]);
    StoreButtonChoice(boxId, w_.Texts()[texts::LeftClick], kLeftClick, nullptr, 0);
    w_.SetTimer(ids::TIMER_LEFT_CLICK_NOTICE, 100);
}

void ButtonPage::StoreDialogChoice(int boxId, const MenuResult& chosen) {
    if (!isBox(boxId)) {
        return;
    }
    SetBoxText(boxId, chosen.label);
    StoreButtonChoice(boxId, chosen.label, chosen.code, nullptr, 0);
    LeftClickGuard(boxId);
}

void ButtonPage::StoreMacroChoice(int boxId, const MacroItemLocation& at) {
    const MacroItem* item = w_.Library().ItemAt(at);
    std::u16string label = w_.Texts()[texts::Disabled];
    FunctionCode code{};
    const MacroKey* macro = nullptr;
    int32_t macroIndex = 0;
    // A folder, a missing item or an item without a macro leaves the box disabled with an empty
    // code. A macro gives the prefixed name, the macro kind and the macro's own index.
    if (item != nullptr && item->isFolder == 0 && item->macro) {
        label = w_.Texts()[texts::MacroPrefix] + item->name;
        code = {function_kind::Macro, 0x00, 0x00};
        macro = item->macro.get();
        macroIndex = static_cast<int32_t>(item->macro->MacroKeyIndex);
    }
    SetBoxText(boxId, label);
    ClearPopupOpen(boxId);
    StoreButtonChoice(boxId, label, code, macro, macroIndex);
    LeftClickGuard(boxId);
}

bool ButtonPage::OnTimer(int id) {
    if (id != ids::TIMER_LEFT_CLICK_NOTICE) {
        return false;
    }
    // The timer is stopped before the notice, so it shows once for each time LeftClickGuard sets
    // it.
    w_.KillTimer(id);
    w_.ShowNotice(w_.Text(texts::OneButtonKeepsLeftClick));
    return true;
}

// The menu is anchored to the box with the same 314 and 294 that OpenSubmenu uses to find where
// the menu ended up.
void ButtonPage::OpenFunctionMenu(int boxId) {
    auto* box = Find<CComboButton>(boxId);
    if (box == nullptr) {
        return;
    }
    box->popupOpen = 1;
    auto menu = std::make_unique<CComboPopup>(w_.Texts());
    menu->onDialog = [this, boxId](FunctionDialog dialog) { AskLater(boxId, dialog); };
    menu->onEntryHover = [this, boxId](int entryKind) { OnEntryHover(boxId, entryKind); };
    menu->onFirstEntryPress = [this] {
        // The open submenus come to the front.
        for (int slot : {3, 4, 5, 6, 1, 7}) {
            if (CWndPopup* popup = w_.Popup(slot)) {
                popup->raise();
            }
        }
    };
    w_.OpenMenu(
        ids::SLOT_MAIN_MENU, std::move(menu), w_.PopupAnchorRule(box->rect, 314, 294),
        [this, boxId](const MenuResult& chosen) { OnChoice(boxId, chosen, -1); },
        [this, boxId] { OnMenuDeactivated(boxId); });
}

void ButtonPage::OnEntryHover(int boxId, int entryKind) {
    if (submenuOfEntry(entryKind) != nullptr) {
        OpenSubmenu(entryKind, boxId);
        return;
    }
    CloseSubmenus();
    if (CWndPopup* menu = w_.Popup(ids::SLOT_MAIN_MENU)) {
        menu->raise();
    }
}

// The menu closes only when no submenu or profile menu is open and the main slot still holds a
// button-function menu, since other menus share that slot.
void ButtonPage::OnMenuDeactivated(int boxId) {
    if (!AnySubmenuOpen() && w_.Popup(ids::SLOT_PROFILE_MENU) == nullptr &&
        dynamic_cast<CComboPopup*>(w_.Popup(ids::SLOT_MAIN_MENU)) != nullptr) {
        ClearPopupOpen(boxId);
        w_.ClosePopup(ids::SLOT_MAIN_MENU);
    }
}

void ButtonPage::OnSubmenuDeactivated(int boxId, int slot) {
    const CWndPopup* menu = w_.Popup(ids::SLOT_MAIN_MENU);
    if (menu != nullptr && menu->tracking) {
        return; // the pointer is over the main menu: the submenu stays
    }
    if (auto* box = Find<CComboButton>(boxId)) {
        w_.InvalidateRect(box->rect);
    }
    w_.ClosePopup(slot);
    // Slot 0 is shared with other menus: only the button-function menu goes with its submenus.
    if (!AnySubmenuOpen() && dynamic_cast<CComboPopup*>(w_.Popup(ids::SLOT_MAIN_MENU))) {
        w_.ClosePopup(ids::SLOT_MAIN_MENU);
        ClearPopupOpen(boxId);
    }
}

void ButtonPage::AskLater(int boxId, FunctionDialog dialog) {
    ClearPopupOpen(boxId);
    w_.ClosePopup(ids::SLOT_MAIN_MENU);
    CloseSubmenus();
    // The dialog waits for the menus to go: a modal loop inside the menu's release would not.
    QMetaObject::invokeMethod(
        &w_, [this, boxId, dialog] { Ask(boxId, dialog); }, Qt::QueuedConnection);
}

void ButtonPage::Ask(int boxId, FunctionDialog dialog) {
    switch (dialog) {
    case FunctionDialog::FireKey: {
        CFireKeyDlg fireKey(&w_, w_.Texts());
        if (const std::optional<MenuResult> chosen = fireKey.Ask()) {
            StoreDialogChoice(boxId, *chosen);
        }
        return;
    }
    case FunctionDialog::Shortcut: {
        CShortcutDlg shortcut(&w_, w_.Texts());
        if (const std::optional<MenuResult> chosen = shortcut.Ask()) {
            StoreDialogChoice(boxId, *chosen);
        }
        return;
    }
    case FunctionDialog::Macro:
        // The library may still be on its way: the list opens once it is there.
        w_.WhenLibraryReady([this, boxId] {
            CMacroSelectDlg select(&w_, w_.Texts(), w_.Library());
            // The box id is checked again once the dialog returns.
            if (const std::optional<MacroItemLocation> chosen = select.Ask();
                chosen && isBox(boxId)) {
                StoreMacroChoice(boxId, *chosen);
            }
        });
        return;
    }
}

bool ButtonPage::AnySubmenuOpen() const {
    for (const Submenu& submenu : kSubmenus) {
        if (w_.Popup(submenu.slot) != nullptr) {
            return true;
        }
    }
    return false;
}

// The profile menu and every slot from 3 to 7 are closed, open or not.
void ButtonPage::CloseSubmenus() {
    w_.ClosePopup(ids::SLOT_PROFILE_MENU);
    for (int slot = 3; slot <= 7; ++slot) {
        w_.ClosePopup(slot);
    }
}

void ButtonPage::OpenSubmenu(int entryKind, int boxId) {
    const Submenu* submenu = submenuOfEntry(entryKind);
    auto* box = Find<CComboButton>(boxId);
    // The box must exist and the entry must have a submenu.
    if (submenu == nullptr || box == nullptr || w_.Popup(submenu->slot) != nullptr) {
        return; // hovering the entry of an open submenu keeps it
    }
    // Whatever sits in slots 1..7 closes before the new submenu opens.
    for (int slot = 1; slot <= 7; ++slot) {
        w_.ClosePopup(slot);
    }
    const float s = ui().uiScale;
    // At scale 1, the DPI entry under a box whose bottom is 112 gives a top of 112 + 102 = 214. If
    // the main menu was clamped, the top is its top plus 118 instead.
    int top = box->rect.bottom + scaled(submenu->offset, s);
    if (w_.PopupWasClamped(box->rect, 314)) {
        const Rect menu = w_.PopupAnchorRule(box->rect, 314, 294);
        top = menu.top + scaled(submenu->clampedOffset, s);
    }
    // At scale 1, a box whose right edge is 244 gives a left of 244 + 161 = 405.
    const int left = box->rect.right + scaled(161, s);
    const int slot = submenu->slot;
    w_.OpenMenu(
        slot, makeSubmenu(entryKind, w_.Texts()),
        {left, top, left + scaled(300, s), top + scaled(300, s)},
        [this, boxId, slot](const MenuResult& chosen) { OnChoice(boxId, chosen, slot); },
        [this, boxId, slot] { OnSubmenuDeactivated(boxId, slot); });
}

// submenuSlot is -1 for a choice from the main menu. Otherwise it is the submenu's slot, which
// closes along with the main menu.
void ButtonPage::OnChoice(int boxId, const MenuResult& result, int submenuSlot) {
    if (!isBox(boxId)) {
        return; // a reply for no box is ignored
    }
    SetBoxText(boxId, result.label);
    StoreButtonChoice(boxId, result.label, result.code, nullptr, 0);
    if (submenuSlot >= 0) {
        w_.ClosePopup(submenuSlot);
    }
    ClearPopupOpen(boxId);
    w_.ClosePopup(ids::SLOT_MAIN_MENU);
    LeftClickGuard(boxId);
}

void ButtonPage::MacroManager() {
    // The library may still be on its way: the manager opens once it is there.
    w_.WhenLibraryReady([this] {
        CMacroManagerDlg::Services services;
        services.libraryFile = w_.Store().configFile("MacroLibraryFile.mlf");
        services.profiles = &w_.Store().profiles;
        services.saveFailed = [this](const SaveResult& saved) { w_.SayFailedSave(saved); };
        services.saveLibrary = [this] { return w_.SaveLibraryForManager(); };
        services.chooseFile = chooseMacroFile;
        // RunMacroManager runs the modal manager and gets back whether it saved the library. The
        // services are moved into the manager.
        w_.RunMacroManager([&] {
            CMacroManagerDlg manager(&w_, w_.Texts(), w_.Library(), std::move(services));
            manager.DoModal();
            return manager.librarySaved();
        });
    });
}

void ButtonPage::DrawHoverMark(QPainter& dc) {
    const int buttons = Buttons();
    Mark mark{nullptr, 0, 0};
    // Index 9, the hidden box, uses its fixed mark, and 1..Buttons() take their marks from the
    // mouse's description. Any other value draws nothing.
    if (hoveredBox == ids::NinthButtonBox - ids::FirstButtonBox + 1) {
        mark = kHiddenBoxMark;
    } else if (hoveredBox >= 1 && hoveredBox <= buttons) {
        const ButtonTraits& button = w_.Store().mouse->buttons[static_cast<size_t>(hoveredBox - 1)];
        mark = {button.mark, button.markX, button.markY};
    }
    if (mark.image == nullptr) {
        return;
    }
    // Each box's image is loaded on its first hover and kept for later ones.
    ImagePtr& image = markImages_[static_cast<size_t>(hoveredBox - 1)];
    if (!image) {
        image = LoadImageFile(SkinPath(QString::fromLatin1(mark.image)));
    }
    const float s = ui().uiScale;
    const QSize design = DesignSize(*image);
    // The image is drawn at its design size times the UI scale, at the mark's scaled position.
    DrawImage(dc, image.get(), 0, 0, design.width(), design.height(), scaled(mark.x, s),
              scaled(mark.y, s), scaled(design.width(), s), scaled(design.height(), s));
}

} // namespace varlo
