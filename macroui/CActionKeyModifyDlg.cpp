#include "macroui/CActionKeyModifyDlg.h"

#include "macros/KeyTables.h"
#include "ui/CDisplayControls.h"

namespace varlo {

CActionKeyModifyDlg::CActionKeyModifyDlg(QWidget* parent, const TextTable& texts, uint8_t& keyCode)
    : MacroSmallDialog(parent, texts, 221, 2013), chosen(keyCode), keyCode_(keyCode) {}

CActionKeyModifyDlg::~CActionKeyModifyDlg() {
    hook_.StopHook();
}

void CActionKeyModifyDlg::CreateField() {
    // Every key is taken as the key: a screen reader says how to leave.
    setAccessibleDescription(text(441));
    AddCaption(2012, {0, 32, 319, 64}, QString(), TEXT_WHITE, DT_CENTER, 22);
    ShowKey();
}

void CActionKeyModifyDlg::OnModalStart() {
    hook_.StartHook(this);
}

void CActionKeyModifyDlg::ShowKey() {
    if (auto* display = Find<CStaticText>(2012); display != nullptr && display->id == 2012) {
        display->caption = QString::fromStdU16String(keyName(chosen));
        InvalidateRect(display->rect);
    }
}

bool CActionKeyModifyDlg::PreTranslateKey(int, Qt::KeyboardModifiers) {
    return true; // every key is a choice, Enter and Escape too; none closes the dialog
}

LRESULT CActionKeyModifyDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOOKKEY) {
        chosen = static_cast<uint8_t>(wParam & 0xFF);
        ShowKey();
        return 1;
    }
    if ((message == 2004 || message == 2011) && lParam == NOTIFY_CLICKED) {
        hook_.StopHook();
    }
    return MacroSmallDialog::OnMessage(message, wParam, lParam);
}

void CActionKeyModifyDlg::Confirm() {
    keyCode_ = chosen;
    hook_.StopHook();
    Finish(IDOK);
}

} // namespace varlo
