// A delay in milliseconds, 0 to 15,300,000, typed as digits.
#pragma once

#include "macros/MacroKey.h"
#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CActionTimeModifyDlg : public MacroSmallDialog {
public:
    CActionTimeModifyDlg(QWidget* parent, const TextTable& texts, MacroAction& step);

protected:
    void CreateField() override;
    void Confirm() override;

private:
    MacroAction& step_;
};

} // namespace varlo
