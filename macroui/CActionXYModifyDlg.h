// How far one movement step moves (1 to 127), for left, right, up or down.
#pragma once

#include <optional>

#include "macros/MacroStepEdit.h"
#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CActionXYModifyDlg : public MacroSmallDialog {
public:
    CActionXYModifyDlg(QWidget* parent, const TextTable& texts, MacroAction step, InsertKind kind);

    // Runs the dialog; the movement step confirmed, or none when it was cancelled.
    std::optional<MacroAction> Ask();

protected:
    void CreateField() override;
    void Confirm() override;

private:
    MacroAction step_;
    InsertKind kind_;
    std::optional<MacroAction> chosen_;
};

} // namespace varlo
