// The key of one step, chosen by pressing it (any key, modifiers too, through the keyboard
// capture, while the key field has the focus); confirm without a press keeps the key it had. The
// same key pressed again leaves the field for OK; Tab back to it (or a click) captures again.
#pragma once

#include <optional>

#include "macroui/MacroSmallDialog.h"
#include "ui/KeyCapture.h"

namespace varlo {

class CActionKeyModifyDlg : public MacroSmallDialog {
public:
    CActionKeyModifyDlg(QWidget* parent, const TextTable& texts, uint8_t keyCode);

    // Runs the dialog; the key confirmed, or none when it was cancelled.
    std::optional<uint8_t> Ask();
    void OnModalStart() override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonDownMessage(UINT flags, int x, int y) override;
    void DescribeControl(const CControlBase& control, ControlDescription& d) const override;
    void OnFocusMoved(CControlBase* control) override;
    bool capturing() const { return capture_.capturing(); }
    // A key the capture reported (what the keyboard capture posts).
    void OnHookKey(const HookKey& key);
    void Cancel() override;

    uint8_t chosen; // the key shown, what confirm gives back

protected:
    void CreateField() override;
    void Confirm() override;

private:
    void ShowKey();
    KeyCapture capture_;
    bool confirmed_ = false;
};

} // namespace varlo
