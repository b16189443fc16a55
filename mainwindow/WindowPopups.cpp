// The main window's menus (where a popup opens beside its box) and its notices.
#include "mainwindow/CVarloDlg.h"

#include "dialogs/CAttentionDlg.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/WindowIds.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"

namespace varlo {

bool CVarloDlg::PopupWasClamped(const Rect& box, int clampHeight) const {
    const float s = ui().uiScale;
    const int top = box.bottom - scaled(20, s);
    const int windowTop = ClientToScreen({0, 0}).y;
    return windowTop + top + scaled(clampHeight, s) > UsableHeight();
}

Rect CVarloDlg::PopupAnchorRule(const Rect& box, int clampHeight, int clampTop) const {
    const float s = ui().uiScale;
    const int left = box.left + scaled(161, s);
    int top = box.bottom - scaled(20, s);
    if (PopupWasClamped(box, clampHeight)) {
        const int windowTop = ClientToScreen({0, 0}).y;
        top = UsableHeight() - windowTop - scaled(clampTop, s);
    }
    return {left, top, left + scaled(300, s), top + scaled(300, s)};
}

MenuPopup* CVarloDlg::OpenMenu(int slot, std::unique_ptr<MenuPopup> popup, Rect client,
                               MenuPopup::Choice onChoice, std::function<void()> onDeactivated) {
    if (slot == ids::SLOT_MAIN_MENU || slot == ids::SLOT_PROFILE_MENU) {
        // A menu of its own (not a submenu): whatever else was open goes.
        for (int other = 0; other < POPUP_SLOTS; ++other) {
            ClosePopup(other);
        }
    }
    ClosePopup(slot);
    const Point topLeft = ClientToScreen({client.left, client.top});
    MenuPopup* raw = popup.release(); // deletes itself when closed
    raw->setWindowTitle(MenuTitle(slot));
    raw->onChoice = std::move(onChoice);
    raw->onDeactivated = std::move(onDeactivated);
    raw->Create(this, topLeft.x, topLeft.y, topLeft.x + client.width(),
                topLeft.y + client.height());
    SetPopup(slot, raw);
    return raw;
}

int CVarloDlg::ShowNotice(const QString& message) {
    if (ending_) {
        // Nobody is left to close a notice: the program would wait behind it.
        std::fprintf(stderr, "varlo: %s\n", message.toLocal8Bit().constData());
        return IDCANCEL;
    }
    if (noticesLater_) {
        if (laterNotices_.empty()) {
            Post([this] { ShowLaterNotices(); });
        }
        laterNotices_.push_back(message);
        return IDCANCEL;
    }
    if (noticePresenter) {
        return noticePresenter(message);
    }
    return varlo::ShowNotice(this, store_.texts, message);
}

} // namespace varlo
