// What the profile add and edit dialogs share: a title, one name box, confirm, cancel and close;
// an empty name, or one holding a line break or another control character, is refused with a
// notice. Enter confirms, Escape cancels.
#pragma once

#include <optional>
#include <string>

#include "dialogs/SubDialog.h"

namespace varlo {

class ProfileNameDlg : public SubDialog {
public:
    ProfileNameDlg(QWidget* parent, const TextTable& texts, int title, Rect titleRect,
                   Rect editRect, std::u16string initialName);

    // Runs the dialog; the name confirmed (as typed: spaces and any length stay), or none.
    std::optional<std::u16string> Ask();

    void CreateControls(Rect client) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    EditBox* nameEdit = nullptr;
    std::function<void(int text)> notice; // tests take the notices

private:
    void Confirm();

    int title_;
    Rect titleRect_;
    Rect editRect_;
    std::u16string initialName_;
    std::optional<std::u16string> chosen_;
};

} // namespace varlo
