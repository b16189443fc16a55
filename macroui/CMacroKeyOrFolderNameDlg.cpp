/*
 * Asks for the name of a new macro or folder. Mode 0 uses one title and any other mode the other,
 * and confirm returns the field exactly as typed, even when it is empty.
 */
#include "macroui/CMacroKeyOrFolderNameDlg.h"

#include "platform/EditBox.h"

namespace varlo {

CMacroKeyOrFolderNameDlg::CMacroKeyOrFolderNameDlg(QWidget* parent, const TextTable& texts,
                                                   int mode)
    : MacroSmallDialog(parent, texts, mode == 0 ? 239 : 243) {}

std::optional<std::u16string> CMacroKeyOrFolderNameDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

void CMacroKeyOrFolderNameDlg::Confirm() {
    chosen_ = edit->text().toStdU16String();
    Finish(IDOK);
}

} // namespace varlo
