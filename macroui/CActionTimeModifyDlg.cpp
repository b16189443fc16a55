#include "macroui/CActionTimeModifyDlg.h"

#include "macros/MacroStepEdit.h"
#include "platform/EditBox.h"

namespace varlo {

CActionTimeModifyDlg::CActionTimeModifyDlg(QWidget* parent, const TextTable& texts,
                                           MacroAction& step)
    : MacroSmallDialog(parent, texts, 220), step_(step) {}

void CActionTimeModifyDlg::CreateField() {
    AddField(QString::number(delayOf(step_)), true);
}

void CActionTimeModifyDlg::Confirm() {
    step_ = DelayStepOfText(edit->text().toStdU16String());
    Finish(IDOK);
}

} // namespace varlo
