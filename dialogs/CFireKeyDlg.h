// Rapid fire for a button: an interval (5..255) and a repeat count (0..255), typed as digits;
// the result is code 0x30 with the two numbers, named as the menu entry.
#pragma once

#include <optional>

#include "dialogs/SubDialog.h"
#include "ui/MenuPopup.h"

namespace varlo {

class CFireKeyDlg : public SubDialog {
public:
    CFireKeyDlg(QWidget* parent, const TextTable& texts);

    // Runs the dialog; the rapid fire confirmed, or none when it was cancelled.
    std::optional<MenuResult> Ask();

    void CreateControls(Rect client) override;
    void OnModalStart() override;
    void OnTimer(int id) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    EditBox* firstEdit = nullptr;
    EditBox* secondEdit = nullptr;
    // Where notices go; tests take them.
    std::function<void(int text)> notice;

private:
    void Notice(int text);
    void Confirm();

    std::optional<MenuResult> chosen_;
};

} // namespace varlo
