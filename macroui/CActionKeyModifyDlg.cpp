#include "macroui/CActionKeyModifyDlg.h"

#include "macros/KeyTables.h"
#include "macros/MacroPlayback.h"
#include "ui/CDisplayControls.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
constexpr int kKeyField = 2012;
constexpr int kHintLine = 2014;
constexpr int kLeaveHintText = 442;
constexpr int kNoDeviceCodeText = 480;
constexpr COLORREF kWarningText = 0x000066F5; // the accent orange
} // namespace

CActionKeyModifyDlg::CActionKeyModifyDlg(QWidget* parent, const TextTable& texts, uint8_t keyCode)
    : MacroSmallDialog(parent, texts, 221, 2013), chosen(keyCode),
      capture_(*this, kKeyField, kOkId, [this](const HookKey& key) { OnHookKey(key); }) {}

void CActionKeyModifyDlg::OnHookKey(const HookKey& key) {
    if (const std::optional<uint8_t> code = capture_.Take(key)) {
        chosen = *code;
        ShowKey();
    }
}

void CActionKeyModifyDlg::Cancel() {
    capture_.Stop();
    MacroSmallDialog::Cancel();
}

std::optional<uint8_t> CActionKeyModifyDlg::Ask() {
    confirmed_ = false;
    DoModal();
    return confirmed_ ? std::optional<uint8_t>(chosen) : std::nullopt;
}

void CActionKeyModifyDlg::CreateField() {
    // Every key is taken as the key: the dialog says how to leave, on screen and to a reader.
    setAccessibleDescription(text(kLeaveHintText));
    AddCaption(kKeyField, {0, 28, 319, 54}, QString(), TEXT_WHITE, DT_CENTER, 22);
    AddCaption(kHintLine, {12, 54, 307, 70}, text(kLeaveHintText), TEXT_GREY, DT_CENTER, 12);
    ShowKey();
}

void CActionKeyModifyDlg::OnModalStart() {
    capture_.Begin();
}

void CActionKeyModifyDlg::OnFocusMoved(CControlBase* control) {
    capture_.OnFocusMoved(control);
}

void CActionKeyModifyDlg::OnLButtonDownMessage(UINT flags, int x, int y) {
    capture_.OnPress(x, y);
    MacroSmallDialog::OnLButtonDownMessage(flags, x, y);
}

void CActionKeyModifyDlg::DescribeControl(const CControlBase& control,
                                          ControlDescription& d) const {
    MacroSmallDialog::DescribeControl(control, d);
    if (control.id == kKeyField) {
        d.role = QAccessible::HotkeyField;
        d.name = text(221);
        d.value = QString::fromStdU16String(keyName(chosen));
        d.description = text(kLeaveHintText);
        d.focusable = true;
    }
}

void CActionKeyModifyDlg::ShowKey() {
    if (auto* display = Find<CStaticText>(kKeyField);
        display != nullptr && display->id == kKeyField) {
        display->caption = QString::fromStdU16String(keyName(chosen));
        InvalidateRect(display->rect);
    }
    // A key the mouse has no code for cannot be confirmed: the line under it says why.
    if (auto* hint = Find<CStaticText>(kHintLine)) {
        hint->caption = text(KeyPlays(chosen) ? kLeaveHintText : kNoDeviceCodeText);
        hint->textColor = KeyPlays(chosen) ? TEXT_GREY : kWarningText;
        InvalidateRect(hint->rect);
    }
}

bool CActionKeyModifyDlg::PreTranslateKey(int, Qt::KeyboardModifiers) {
    // While the key field has the keys, every key is a choice, Enter and Escape too.
    return capture_.capturing();
}

void CActionKeyModifyDlg::Confirm() {
    if (!KeyPlays(chosen)) {
        ShowKey();
        return;
    }
    confirmed_ = true;
    capture_.Stop();
    Finish(IDOK);
}

} // namespace varlo
