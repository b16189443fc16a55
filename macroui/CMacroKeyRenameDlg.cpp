#include "macroui/CMacroKeyRenameDlg.h"

#include "platform/EditBox.h"

namespace varlo {

CMacroKeyRenameDlg::CMacroKeyRenameDlg(QWidget* parent, const TextTable& texts,
                                       std::u16string currentName)
    : MacroSmallDialog(parent, texts, 238), currentName_(std::move(currentName)) {}

void CMacroKeyRenameDlg::CreateField() {
    AddField(QString::fromStdU16String(currentName_), false);
}

void CMacroKeyRenameDlg::Confirm() {
    editedItemName = edit->text().toStdU16String();
    Finish(editedItemName != currentName_ ? IDOK : IDCANCEL);
}

} // namespace varlo
