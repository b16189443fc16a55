// What the macro manager's five small dialogs share: 319 x 102 on the warning frame, a white
// title, close, confirm and cancel; the ones with a text field cancel on Escape and confirm on
// Enter, and answer other characters than digits with a notice where they want a number.
#pragma once

#include <functional>

#include "dialogs/SubDialog.h"

namespace varlo {

class MacroSmallDialog : public SubDialog {
public:
    MacroSmallDialog(QWidget* parent, const TextTable& texts, int titleText, int titleId = 2012);
    void CreateControls(Rect client) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;

    EditBox* edit = nullptr;
    std::function<void(int text)> notice; // tests take the notices

protected:
    // The field (none by default) and what confirm does; Confirm ends the dialog itself.
    virtual void CreateField() {}
    virtual void Confirm() = 0;
    void AddField(const QString& initialText, bool digitsOnly);
    void Notice(int textNumber);
    void Finish(int code);

private:
    int titleText_;
    int titleId_;
};

} // namespace varlo
