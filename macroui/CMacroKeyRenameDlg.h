// A new name for a macro or folder; the same name again ends as a cancel.
#pragma once

#include <optional>
#include <string>

#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CMacroKeyRenameDlg : public MacroSmallDialog {
public:
    CMacroKeyRenameDlg(QWidget* parent, const TextTable& texts, std::u16string currentName);

    // Runs the dialog; the new name (empty too: the manager says why it refuses it), or none
    // when it was cancelled or the name did not change.
    std::optional<std::u16string> Ask();

protected:
    void CreateField() override;
    void Confirm() override;

private:
    std::u16string currentName_;
    std::optional<std::u16string> chosen_;
};

} // namespace varlo
