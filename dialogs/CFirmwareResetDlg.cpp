/*
 * A confirmation before a factory reset: OK ends with IDOK, cancel or Escape end it otherwise.
 */
#include "dialogs/CFirmwareResetDlg.h"
#include "ui/StandardIds.h"

namespace varlo {

CFirmwareResetDlg::CFirmwareResetDlg(QWidget* parent, const TextTable& texts)
    : SubDialog(parent, texts, 429, 140, QStringLiteral("Frame_common.bmp")) {}

void CFirmwareResetDlg::CreateControls(Rect) {
    AddCloseButton({405, 4, 420, 19});
    AddCaption(2012, {20, 3, 230, 27}, text(421), TEXT_WHITE, DT_LEFT, 18);
    // Here OK sits on the left and cancel on the right, the reverse of the other dialogs' layout.
    AddPushButton(kOkId, {260, 110, 329, 130}, 4, [this] {
        ReleaseControlImages();
        EndDialog(IDOK);
    });
    AddPushButton(kCancelId, {350, 110, 419, 130}, 5);
    // Clear of the frame's edges, between the title bar and the buttons.
    AddCaption(3001, {20, 30, 409, 104}, text(140), TEXT_GREY,
               DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

bool CFirmwareResetDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Goes through the OK button, so Enter and a click end the dialog the same way.
        ClickControl(kOkId);
        return true;
    }
    return false; // Escape cancels
}

} // namespace varlo
