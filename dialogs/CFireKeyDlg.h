// Rapid fire for a button: an interval (5..255) and a repeat count (0..255), typed as digits;
// the result (code 0x30 with the two numbers, and the menu entry's name) goes to the button page
// with message 1063.
#pragma once

#include "dialogs/SubDialog.h"
#include "mainwindow/MenuPopups.h"

namespace varlo {

class CFireKeyDlg : public SubDialog {
public:
    CFireKeyDlg(QWidget* parent, const TextTable& texts);

    void CreateControls(Rect client) override;
    void OnModalStart() override;
    void OnTimer(int id) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    EditBox* firstEdit = nullptr;
    EditBox* secondEdit = nullptr;
    MenuResult result; // fireLabel and fireCode, sent with 1063
    // Where notices go; tests take them.
    std::function<void(int text)> notice;

private:
    void Notice(int text);
    void Confirm();
};

} // namespace varlo
