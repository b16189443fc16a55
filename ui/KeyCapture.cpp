/*
 * Turns a dialog field into a key catcher: Begin starts the hook and focuses the field, and Take
 * filters each hook report. A repeated key or Stop ends the capture. OnFocusMoved and OnPress
 * start it again when the focus returns to the field.
 */
#include "ui/KeyCapture.h"

#include "ui/CDlgBase.h"

namespace varlo {

KeyCapture::KeyCapture(CDlgBase& dialog, int fieldId, int okId, CKeyboardHook::Report onKey)
    : dialog_(dialog), fieldId_(fieldId), okId_(okId), onKey_(std::move(onKey)) {}

void KeyCapture::Begin() {
    Start();
    dialog_.FocusControl(dialog_.FindControl(fieldId_));
}

void KeyCapture::Start() {
    capturing_ = true;
    // Reset keeps a key pressed during an earlier capture from counting as the repeat that leaves
    // the field.
    repeat_.Reset();
    hook_.StartHook(&dialog_, onKey_);
}

void KeyCapture::Stop() {
    capturing_ = false;
    hook_.StopHook();
}

void KeyCapture::Leave() {
    // Stopping first means the hook no longer takes keys once the OK button has the focus.
    Stop();
    dialog_.focusMarkShown = true;
    dialog_.FocusControl(dialog_.FindControl(okId_));
}

void KeyCapture::OnFocusMoved(const CControlBase* control) {
    if (control != nullptr && control->id == fieldId_ && !capturing_) {
        Start();
    }
}

void KeyCapture::OnPress(int x, int y) {
    if (CControlBase* field = dialog_.FindControl(fieldId_);
        field != nullptr && field->rect.contains(x, y)) {
        dialog_.FocusControl(field);
    }
}

std::optional<uint8_t> KeyCapture::Take(const HookKey& report, uint8_t modifiers) {
    if (!capturing_) {
        return std::nullopt;
    }
    const uint8_t code = report.key;
    if (report.release) {
        repeat_.Release(code);
        return std::nullopt;
    }
    if (repeat_.Press(code, modifiers)) {
        Leave();
        return std::nullopt;
    }
    // A new key: the mark stays on the field it went to.
    dialog_.focusMarkShown = true;
    dialog_.Invalidate();
    return code;
}

} // namespace varlo
