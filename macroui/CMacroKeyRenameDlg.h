// A new name for a macro or folder; the same name again ends as a cancel.
#pragma once

#include <string>

#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CMacroKeyRenameDlg : public MacroSmallDialog {
public:
    CMacroKeyRenameDlg(QWidget* parent, const TextTable& texts, std::u16string currentName);
    std::u16string editedItemName;

protected:
    void CreateField() override;
    void Confirm() override;

private:
    std::u16string currentName_;
};

} // namespace varlo
