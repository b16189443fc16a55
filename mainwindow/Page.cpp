/*
 * Helpers shared by the pages: a caption is set and repainted only when it changes, a combo box's
 * menu in the main slot is closed, and a check box's state is read.
 */
#include "mainwindow/PageHost.h"
#include "mainwindow/WindowIds.h"
#include "ui/CCheckButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"

namespace varlo {

void Page::SetCaption(CStaticText* text, const QString& caption) {
    if (text != nullptr && text->caption != caption) {
        text->caption = caption;
        w_.InvalidateRect(text->rect);
    }
}

void Page::CloseBoxMenu(int boxId) {
    if (auto* box = Find<CComboButton>(boxId)) {
        box->popupOpen = 0;
        w_.InvalidateRect(box->rect);
    }
    // The main slot is closed even when no box has that id.
    w_.ClosePopup(ids::SLOT_MAIN_MENU);
}

int Page::Checked(int id) const {
    const auto* check = Find<CCheckButton>(id);
    return check != nullptr ? check->checked : 0;
}

} // namespace varlo
