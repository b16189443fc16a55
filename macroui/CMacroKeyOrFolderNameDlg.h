// The name of a new macro (mode 0) or folder (mode 1); the manager refuses an empty one.
#pragma once

#include <string>

#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CMacroKeyOrFolderNameDlg : public MacroSmallDialog {
public:
    CMacroKeyOrFolderNameDlg(QWidget* parent, const TextTable& texts, int mode);
    std::u16string newItemName;

protected:
    void CreateField() override { AddField(QString(), false); }
    void Confirm() override;
};

} // namespace varlo
