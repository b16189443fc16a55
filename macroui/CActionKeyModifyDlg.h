// The key of one step, chosen by pressing it (any key, modifiers too, through the keyboard
// capture); confirm without a press keeps the key it had.
#pragma once

#include "macroui/MacroSmallDialog.h"
#include "platform/KeyboardHook.h"

namespace varlo {

class CActionKeyModifyDlg : public MacroSmallDialog {
public:
    CActionKeyModifyDlg(QWidget* parent, const TextTable& texts, uint8_t& keyCode);
    ~CActionKeyModifyDlg() override;
    void OnModalStart() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    uint8_t chosen;

protected:
    void CreateField() override;
    void Confirm() override;

private:
    void ShowKey();
    uint8_t& keyCode_;
    CKeyboardHook hook_;
};

} // namespace varlo
