// What the profile add and edit dialogs share: a title, one name box, confirm, cancel and close;
// an empty name is refused with a notice. Enter confirms, Escape cancels.
#pragma once

#include "dialogs/SubDialog.h"
#include "settings/ProfileRecord.h"

namespace varlo {

class ProfileNameDlg : public SubDialog {
public:
    ProfileNameDlg(QWidget* parent, const TextTable& texts, ProfileRecord& target, int title,
                   Rect titleRect, Rect editRect, std::u16string initialName);

    void CreateControls(Rect client) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    EditBox* nameEdit = nullptr;
    std::function<void(int text)> notice; // tests take the notices

protected:
    // The name is not empty: store it (and whatever else the dialog does).
    virtual void Accept(const std::u16string& name) = 0;
    ProfileRecord& target_;

private:
    void Confirm();

    int title_;
    Rect titleRect_;
    Rect editRect_;
    std::u16string initialName_;
};

} // namespace varlo
