// How far one movement step moves (1 to 127), for left, right, up or down.
#pragma once

#include "macros/MacroStepEdit.h"
#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CActionXYModifyDlg : public MacroSmallDialog {
public:
    CActionXYModifyDlg(QWidget* parent, const TextTable& texts, MacroAction& step, InsertKind kind);

protected:
    void CreateField() override;
    void Confirm() override;

private:
    MacroAction& step_;
    InsertKind kind_;
};

} // namespace varlo
