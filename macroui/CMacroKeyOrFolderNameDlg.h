// The name of a new macro (mode 0) or folder (mode 1); the manager refuses an empty one.
#pragma once

#include <optional>
#include <string>

#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CMacroKeyOrFolderNameDlg : public MacroSmallDialog {
public:
    CMacroKeyOrFolderNameDlg(QWidget* parent, const TextTable& texts, int mode);

    // Runs the dialog; the name confirmed (empty too: the manager says why it refuses it), or
    // none when it was cancelled.
    std::optional<std::u16string> Ask();

protected:
    void CreateField() override { AddField(QString(), false); }
    void Confirm() override;

private:
    std::optional<std::u16string> chosen_;
};

} // namespace varlo
