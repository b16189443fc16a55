/*
 * Asks for a profile name. CreateControls lays out the title, the name box and the buttons. OK and
 * Enter both go through Confirm, which either refuses the name and leaves the dialog open, or
 * stores the name and closes. Ask returns what Confirm stored.
 */
#include "dialogs/ProfileNameDlg.h"

#include "common/Utf16.h"
#include "dialogs/CAttentionDlg.h"
#include "platform/EditBox.h"
#include "ui/StandardIds.h"

namespace varlo {

ProfileNameDlg::ProfileNameDlg(QWidget* parent, const TextTable& texts, int title, Rect titleRect,
                               Rect editRect, std::u16string initialName)
    : SubDialog(parent, texts, 429, 140, QStringLiteral("Frame_common.bmp")), title_(title),
      titleRect_(titleRect), editRect_(editRect), initialName_(std::move(initialName)) {}

// chosen_ is cleared, so cancelling a reused dialog gives none rather than an earlier name.
std::optional<std::u16string> ProfileNameDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

void ProfileNameDlg::CreateControls(Rect) {
    AddCloseButton({405, 4, 420, 19});
    AddPushButton(kOkId, {260, 110, 329, 130}, 4, [this] { Confirm(); });
    AddPushButton(kCancelId, {350, 110, 419, 130}, 5);
    setWindowTitle(text(title_));
    AddCaption(2012, titleRect_, text(title_), TEXT_GREY, DT_LEFT);
    nameEdit = AddEditBox(editRect_, QString::fromStdU16String(initialName_));
}

void ProfileNameDlg::Confirm() {
    const std::u16string name = nameEdit->text().toStdU16String();
    // A pasted line break would break the profile's file: refused, as an empty name is.
    if (const int refused = name.empty()                  ? 147
                            : HoldsControlCharacter(name) ? 426
                                                          : 0;
        refused != 0) {
        // Tests receive the text number through notice instead of an on-screen notice. Either way,
        // the dialog stays open.
        if (notice) {
            notice(refused);
        } else {
            ShowNotice(this, texts(), text(refused));
        }
        return;
    }
    chosen_ = name;
    ReleaseControlImages();
    EndDialog(IDOK);
}

bool ProfileNameDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    // Both Enter keys confirm, and the key counts as handled even when Confirm refuses the name.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Confirm();
        return true;
    }
    return false; // Escape cancels
}

} // namespace varlo
