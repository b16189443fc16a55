/*
 * Edits how far one movement step moves. The field starts at the step's current amount for its
 * kind, and confirm turns the typed text back into a step through MovementStepOfText.
 */
#include "macroui/CActionXYModifyDlg.h"

#include "platform/EditBox.h"

namespace varlo {

namespace {
int titleOf(InsertKind kind) {
    // The title is text 222 plus the kind's distance past 5, clamped to 0 to 3: kind 5 or below
    // gives 222, kind 7 gives 224, and kind 9 or above gives 225.
    return 222 + std::clamp(static_cast<int>(kind) - 5, 0, 3);
}
} // namespace

CActionXYModifyDlg::CActionXYModifyDlg(QWidget* parent, const TextTable& texts, MacroAction step,
                                       InsertKind kind)
    : MacroSmallDialog(parent, texts, titleOf(kind)), step_(step), kind_(kind) {}

std::optional<MacroAction> CActionXYModifyDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

void CActionXYModifyDlg::CreateField() {
    AddField(QString::number(MovementAmountOf(kind_, step_)), true);
}

void CActionXYModifyDlg::Confirm() {
    chosen_ = MovementStepOfText(kind_, edit->text().toStdU16String());
    Finish(IDOK);
}

} // namespace varlo
