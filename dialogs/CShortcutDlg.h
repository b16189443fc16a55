// A key combination for a button: a key pressed while the dialog is open (through the keyboard
// capture) with any of Ctrl, Shift, Alt and Win, ticked by hand or held with the key; Escape,
// Enter and Tab are keys like others while the key field has the focus. The same key pressed
// again leaves the field for OK, where the keys work as in any dialog; Tab back to the field (or
// a click on it) captures again.
#pragma once

#include <optional>

#include "dialogs/SubDialog.h"
#include "ui/KeyCapture.h"
#include "ui/MenuPopup.h"

namespace varlo {

class CShortcutDlg : public SubDialog {
public:
    CShortcutDlg(QWidget* parent, const TextTable& texts);

    // Runs the dialog; the key combination confirmed, or none (cancelled, or no key taken).
    std::optional<MenuResult> Ask();

    void CreateControls(Rect client) override;
    void OnModalStart() override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonDownMessage(UINT flags, int x, int y) override;
    void DescribeControl(const CControlBase& control, ControlDescription& d) const override;
    void OnFocusMoved(CControlBase* control) override;
    bool capturing() const { return capture_.capturing(); }

    std::u16string keyText;   // the key captured last
    uint8_t capturedCode = 0; // its device code

private:
    void Confirm();
    void TakeKey(uint8_t code);
    void OnKey(const HookKey& key);
    // "Key only" disables the modifier boxes.
    void OnKeyOnly();

    std::optional<MenuResult> chosen_;
    uint8_t heldModifiers_ = 0; // Ctrl 1, Shift 2, Alt 4, Win 8, as the hook reports them
    KeyCapture capture_;
};

} // namespace varlo
