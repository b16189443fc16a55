// A key combination for a button: a key pressed while the dialog is open (through the keyboard
// capture) with any of Ctrl, Shift, Alt and Win; the result goes to the button page with 1036.
#pragma once

#include "dialogs/SubDialog.h"
#include "mainwindow/MenuPopups.h"
#include "platform/KeyboardHook.h"

namespace varlo {

class CShortcutDlg : public SubDialog {
public:
    CShortcutDlg(QWidget* parent, const TextTable& texts);
    ~CShortcutDlg() override;

    void CreateControls(Rect client) override;
    void OnModalStart() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    std::u16string keyText;   // the key captured last
    uint8_t capturedCode = 0; // its device code
    MenuResult result;

private:
    void Confirm();

    CKeyboardHook hook_;
};

} // namespace varlo
