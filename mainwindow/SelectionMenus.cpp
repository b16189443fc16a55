// The menus that choose a value: lighting mode, polling rate, profile and profile action.
#include "mainwindow/MenuPopups.h"
#include "mainwindow/WindowIds.h"
#include "settings/TextNames.h"

namespace varlo {

CProfileRKeyPopup::CProfileRKeyPopup(const TextTable& texts)
    : MenuPopup(Layout::Width160, Look::Images, 30, texts) {
    popupKind = 13;
    SetImages(QStringLiteral("menu_nr.png"), QStringLiteral("menu_ov.png"),
              QStringLiteral("menusub_nr.png"), QStringLiteral("menusub_ov.png"));
}

void CProfileRKeyPopup::InitItems() {
    // Operations 0 to 3 become items 1 to 4 with texts 90 to 93. For example, operation 2 gives
    // item 3, text 92 and data {2, 0, 0}.
    for (int operation = 0; operation < 4; ++operation) {
        AddItem(operation + 1, texts_[90 + operation],
                {static_cast<uint8_t>(operation), 0x00, 0x00});
    }
    // The programs the profile follows (operation 6: 4 and 5 are the bar's add and notice).
    AddItem(5, texts_[texts::Programs], {0x06, 0x00, 0x00});
}

CComboLightingPopup::CComboLightingPopup(const TextTable& texts, const MouseModel& mouse)
    : MenuPopup(Layout::Width187, Look::Images, 0, texts), mouse_(mouse) {
    popupKind = 9;
    SetImages(QStringLiteral("menu_nr.png"), QStringLiteral("menu_ov.png"),
              QStringLiteral("menusub_nr.png"), QStringLiteral("menusub_ov.png"));
}

void CComboLightingPopup::InitItems() {
    // Ids count only offered modes, so a mode that is not offered leaves no gap. With modes A
    // offered, B not and C offered, A and C get ids 1 and 2, and the data carries each mode's own
    // value.
    int kind = 1;
    for (const LightingModeTraits& mode : mouse_.lightingModes) {
        if (mode.offered) {
            AddItem(kind++, texts_[mode.text], {mode.mode, 0x00, 0x00});
        }
    }
}

CComboPollingRatePopup::CComboPollingRatePopup(const TextTable& texts, const MouseModel& mouse)
    : MenuPopup(Layout::Width187, Look::PollingBars, 0, texts), mouse_(mouse) {
    popupKind = 8;
}

void CComboPollingRatePopup::InitItems() {
    for (const ReportRate& rate : mouse_.reportRates) {
        // The item id is the rate's index plus one, and the menu name is copied into a u16string.
        AddItem(rate.index + 1, std::u16string(rate.menuName), {rate.index, 0x00, 0x00});
    }
}

CComboProfilePopup::CComboProfilePopup(const TextTable& texts)
    : MenuPopup(Layout::Width230, Look::ProfileBars, 0, texts) {
    popupKind = 7;
}

void CComboProfilePopup::InitItems() {
    AddItem(1, texts_[texts::Profiles]);
    // There are always five profile entries, ids 2 to 6. Entries past the end of profileNames get
    // empty labels, which Report and the right-click ignore.
    for (size_t i = 0; i < 5; ++i) {
        AddItem(static_cast<int>(i) + 2, i < profileNames.size() ? profileNames[i] : u"");
    }
    AddItem(7, texts_[texts::New]);
}

void CComboProfilePopup::Report(int index) {
    const Item& item = items_[static_cast<size_t>(index)];
    // Item 1 is the Profiles heading; choosing it or an empty entry does nothing. Otherwise the
    // entry kind is passed on, so New reports 7.
    if (item.entryKind == 1 || item.label.empty()) {
        return;
    }
    if (onEntry) {
        onEntry(item.entryKind);
    }
}

bool CComboProfilePopup::OnItemRightClick(int x, int y) {
    // Returns true only when the pointer has left the hovered item, which also clears the hover;
    // every other path returns false.
    if (hoveredIndex < 0) {
        return false;
    }
    const Item& item = items_[static_cast<size_t>(hoveredIndex)];
    if (!item.rect.contains(x, y)) {
        hoveredIndex = -1;
        return true;
    }
    // The heading, New and empty entries take no right-click.
    if (item.entryKind == 1 || item.entryKind == 7 || item.label.empty()) {
        return false;
    }
    if (onEntryRightClick) {
        onEntryRightClick(item.entryKind);
    }
    return false;
}

} // namespace varlo
