// A delay in milliseconds, 0 to 4095 (the longest the mouse waits after a step), typed as
// digits; a longer number becomes 4095 with a notice saying why (texts::MouseWaitsAtMost).
#pragma once

#include <optional>

#include "macros/MacroKey.h"
#include "macroui/MacroSmallDialog.h"

namespace varlo {

class CActionTimeModifyDlg : public MacroSmallDialog {
public:
    CActionTimeModifyDlg(QWidget* parent, const TextTable& texts, MacroAction step);

    // Runs the dialog; the delay step confirmed, or none when it was cancelled.
    std::optional<MacroAction> Ask();

protected:
    void CreateField() override;
    void Confirm() override;

private:
    MacroAction step_;
    std::optional<MacroAction> chosen_;
};

} // namespace varlo
