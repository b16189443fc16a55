#include "macroui/CMacroKeyOrFolderNameDlg.h"

#include "platform/EditBox.h"

namespace varlo {

CMacroKeyOrFolderNameDlg::CMacroKeyOrFolderNameDlg(QWidget* parent, const TextTable& texts,
                                                   int mode)
    : MacroSmallDialog(parent, texts, mode == 0 ? 239 : 243) {}

void CMacroKeyOrFolderNameDlg::Confirm() {
    newItemName = edit->text().toStdU16String();
    Finish(IDOK);
}

} // namespace varlo
