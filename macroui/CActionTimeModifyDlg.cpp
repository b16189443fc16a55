#include "macroui/CActionTimeModifyDlg.h"

#include <QTimer>
#include <algorithm>

#include "macros/MacroStepEdit.h"
#include "platform/EditBox.h"
#include "settings/TextNames.h"

namespace varlo {

CActionTimeModifyDlg::CActionTimeModifyDlg(QWidget* parent, const TextTable& texts,
                                           MacroAction step)
    : MacroSmallDialog(parent, texts, 220), step_(step) {}

std::optional<MacroAction> CActionTimeModifyDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

void CActionTimeModifyDlg::CreateField() {
    AddField(QString::number(std::min(delayOf(step_), MACRO_DELAY_MAX)), true);
    // The box never holds more than the mouse waits: a longer number is pulled back at once,
    // and a notice (once the typing is done with) says why.
    edit->onTextChanged = [this](const QString& value) {
        if (DelayTextTooLong(value.toStdU16String())) {
            edit->setTextAtEnd(QString::number(MACRO_DELAY_MAX));
            QTimer::singleShot(0, this, [this] { Notice(texts::MouseWaitsAtMost); });
        }
    };
}

void CActionTimeModifyDlg::Confirm() {
    chosen_ = DelayStepOfText(edit->text().toStdU16String());
    Finish(IDOK);
}

} // namespace varlo
