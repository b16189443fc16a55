/*
 * Builds the two menus of the macro manager, both drawn with the same four menu images. The insert
 * menu lists nine entries; each carries its index 0 to 8 as the code kind, and the item ids run 1
 * to 9. The library menu lists only the commands that fit the selection. Its ids are numbered from
 * 1 in order, and each carries its command number as the kind that RunCommand reads.
 */
#include "macroui/MacroManagerPopups.h"

namespace varlo {

namespace {
void setMenuImages(MenuPopup& menu) {
    menu.SetImages(QStringLiteral("menu_nr.png"), QStringLiteral("menu_ov.png"),
                   QStringLiteral("menusub_nr.png"), QStringLiteral("menusub_ov.png"));
}
} // namespace

CComboActionInsertPopup::CComboActionInsertPopup(const TextTable& texts)
    : MenuPopup(Layout::Width187, Look::Images, 0, texts) {
    popupKind = 14;
    setMenuImages(*this);
}

void CComboActionInsertPopup::InitItems() {
    // Index i gives the text of insert kind i.
    const int textOfKind[] = {20, 21, 22, 205, 206, 207, 208, 209, 210};
    for (uint8_t kind = 0; kind < 9; ++kind) {
        AddItem(kind + 1, texts_[textOfKind[kind]], {kind, 0x00, 0x00});
    }
}

CMacroListPopup::CMacroListPopup(const TextTable& texts, Selection selection)
    : MenuPopup(Layout::Width160, Look::Images, 30, texts), selection_(selection) {
    popupKind = 15;
    setMenuImages(*this);
}

std::vector<int> CMacroListPopup::Commands(Selection selection) {
    // Folders also get rename and delete (4, 5), and macros also get single export (2); import and
    // both library commands are always offered.
    switch (selection) {
    case Selection::None:
        return {0, 1, 3, 6, 7};
    case Selection::Folder:
        return {0, 1, 3, 4, 5, 6, 7};
    case Selection::Macro:
    default:
        return {0, 1, 2, 3, 4, 5, 6, 7};
    }
}

void CMacroListPopup::InitItems() {
    int entry = 1;
    for (int command : Commands(selection_)) {
        // Each command's label is the text at 245 plus its number, so labels stay fixed while item
        // ids shift.
        AddItem(entry++, texts_[245 + command], {static_cast<uint8_t>(command), 0x00, 0x00});
    }
}

} // namespace varlo
