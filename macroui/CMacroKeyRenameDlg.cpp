/*
 * Asks for a new name, with the field starting at the current name. Confirm returns the edited
 * text, but an unchanged name finishes as a cancel, so Ask gives none.
 */
#include "macroui/CMacroKeyRenameDlg.h"

#include "platform/EditBox.h"

namespace varlo {

CMacroKeyRenameDlg::CMacroKeyRenameDlg(QWidget* parent, const TextTable& texts,
                                       std::u16string currentName)
    : MacroSmallDialog(parent, texts, 238), currentName_(std::move(currentName)) {}

std::optional<std::u16string> CMacroKeyRenameDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

void CMacroKeyRenameDlg::CreateField() {
    AddField(QString::fromStdU16String(currentName_), false);
}

void CMacroKeyRenameDlg::Confirm() {
    std::u16string edited = edit->text().toStdU16String();
    // The comparison is exact, so a change only in letter case or spaces counts as a new name.
    if (edited == currentName_) {
        Finish(IDCANCEL);
        return;
    }
    chosen_ = std::move(edited);
    Finish(IDOK);
}

} // namespace varlo
