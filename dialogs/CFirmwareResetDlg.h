// Asks before the mouse is reset to its factory settings. Enter confirms; Escape cancels.
#pragma once

#include "dialogs/SubDialog.h"

namespace varlo {

class CFirmwareResetDlg : public SubDialog {
public:
    CFirmwareResetDlg(QWidget* parent, const TextTable& texts);

    void CreateControls(Rect client) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
};

} // namespace varlo
