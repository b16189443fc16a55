// The button page's menus: the button-function menu and its five submenus.
#include "common/Utf16.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/WindowIds.h"
#include "settings/FunctionVocabulary.h"
#include "settings/TextNames.h"

namespace varlo {

namespace {
// Texts that name no known function still get an item, carrying a default-constructed
// FunctionCode.
void addDirect(MenuPopup& menu, int entryKind, int text, TextLookup texts) {
    menu.AddItem(entryKind, texts[text], FunctionOfText(text).value_or(FunctionCode{}));
}

void setMenuImages(MenuPopup& menu) {
    menu.SetImages(QStringLiteral("menu_nr.png"), QStringLiteral("menu_ov.png"),
                   QStringLiteral("menusub_nr.png"), QStringLiteral("menusub_ov.png"));
}

// Main-menu entries and what each does: a direct choice (text), a submenu, or a dialog.
enum class Entry { Direct, Submenu, FireKey, Macro, Shortcut };
// One row of the main menu: the text index shown and which of the five actions a press on it
// takes.
struct MainEntry {
    int text;
    Entry action;
};
// Position i becomes item kind i + 1, and Report looks the action up again at kind - 1, so this
// order is the only link between an item and its action.
constexpr MainEntry kMainEntries[16] = {
    {20, Entry::Direct},  {21, Entry::Direct},   {22, Entry::Direct},  {23, Entry::Direct},
    {24, Entry::Direct},  {25, Entry::Submenu},  {26, Entry::FireKey}, {27, Entry::Direct},
    {28, Entry::Macro},   {29, Entry::Shortcut}, {30, Entry::Submenu}, {31, Entry::Submenu},
    {32, Entry::Submenu}, {33, Entry::Direct},   {36, Entry::Submenu}, {34, Entry::Direct},
};

} // namespace

CComboPopup::CComboPopup(const TextTable& texts)
    : MenuPopup(Layout::Width160, Look::Images, 30, texts) {
    popupKind = 0;
    setMenuImages(*this);
}

// Only direct entries carry a function code; every other entry gets an empty code, and submenu
// entries are also marked as opening a submenu.
void CComboPopup::InitItems() {
    for (int i = 0; i < 16; ++i) {
        const MainEntry& entry = kMainEntries[i];
        if (entry.action == Entry::Direct) {
            addDirect(*this, i + 1, entry.text, texts_);
        } else {
            AddItem(i + 1, texts_[entry.text], {}, entry.action == Entry::Submenu);
        }
    }
}

// The hover callback fires only when the hover lands on a different item, not on each mouse move
// over the same one.
bool CComboPopup::OnItemHover(int x, int y) {
    const int before = hoveredIndex;
    const bool changed = MenuPopup::OnItemHover(x, y);
    if (hoveredIndex >= 0 && hoveredIndex != before) {
        if (onEntryHover) {
            onEntryHover(items_[static_cast<size_t>(hoveredIndex)].entryKind);
        }
    }
    return changed;
}

// Presses on items of kind 1 to 4 only notify; the false return leaves the press itself to the
// base menu.
bool CComboPopup::OnItemPress(int x, int y) {
    if (hoveredIndex >= 0 && items_[static_cast<size_t>(hoveredIndex)].rect.contains(x, y)) {
        const int kind = items_[static_cast<size_t>(hoveredIndex)].entryKind;
        if (kind >= 1 && kind <= 4 && onFirstEntryPress) {
            onFirstEntryPress();
        }
    }
    return false;
}

// The item's kind, minus one, indexes kMainEntries. Submenu entries report nothing themselves; the
// three dialog entries hand over to onDialog instead of reporting a code.
void CComboPopup::Report(int index) {
    const Item& item = items_[static_cast<size_t>(index)];
    switch (kMainEntries[item.entryKind - 1].action) {
    case Entry::Submenu:
        return;
    case Entry::FireKey:
        AskDialog(FunctionDialog::FireKey);
        return;
    case Entry::Macro:
        AskDialog(FunctionDialog::Macro);
        return;
    case Entry::Shortcut:
        AskDialog(FunctionDialog::Shortcut);
        return;
    case Entry::Direct:
        MenuPopup::Report(index);
        return;
    }
}

// The callback is copied before the call, so it stays alive even if running it replaces onDialog.
void CComboPopup::AskDialog(FunctionDialog dialog) {
    if (const std::function<void(FunctionDialog)> callback = onDialog) {
        callback(dialog);
    }
}

CDPIPopup::CDPIPopup(const TextTable& texts) : MenuPopup(Layout::Width160, Look::Images, 0, texts) {
    popupKind = 2;
    setMenuImages(*this);
}

void CDPIPopup::InitItems() {
    int kind = 1;
    for (int text : {40, 41, 42}) {
        addDirect(*this, kind++, text, texts_);
    }
}

CMultimediaPopup::CMultimediaPopup(const TextTable& texts)
    : MenuPopup(Layout::Width160, Look::Images, 0, texts) {
    popupKind = 3;
    setMenuImages(*this);
}

void CMultimediaPopup::InitItems() {
    for (int text = 45; text <= 54; ++text) {
        addDirect(*this, text - 44, text, texts_);
    }
}

COfficePopup::COfficePopup(const TextTable& texts)
    : MenuPopup(Layout::Width160, Look::Images, 0, texts) {
    popupKind = 12;
    setMenuImages(*this);
}

void COfficePopup::InitItems() {
    for (int text = 60; text <= 68; ++text) {
        addDirect(*this, text - 59, text, texts_);
    }
}

CWindowsManagePopup::CWindowsManagePopup(const TextTable& texts)
    : MenuPopup(Layout::Width160, Look::Images, 0, texts) {
    popupKind = 11;
    setMenuImages(*this);
}

void CWindowsManagePopup::InitItems() {
    for (int text = 75; text <= 80; ++text) {
        addDirect(*this, text - 74, text, texts_);
    }
}

CDPILockPopup::CDPILockPopup(const TextTable& texts)
    : MenuPopup(Layout::Width160, Look::Images, 0, texts) {
    popupKind = 10;
    setMenuImages(*this);
}

// Eleven fixed items: n = 3, for example, is labelled "400" and carries n as the second byte of
// its code.
void CDPILockPopup::InitItems() {
    for (int n = 1; n <= 11; ++n) {
        AddItem(n, decimalText(100 * (n + 1)), {0x50, static_cast<uint8_t>(n), 0x00});
    }
}

// The label gains the DpiLock text as a prefix, joined by a hyphen before the value (the n = 3
// item reports that text, "-" and "400").
void CDPILockPopup::Report(int index) {
    const Item& item = items_[static_cast<size_t>(index)];
    Choose({texts_[texts::DpiLock] + u"-" + item.label, item.code});
}

} // namespace varlo
