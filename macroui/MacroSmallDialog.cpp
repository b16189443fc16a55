/*
 * The base of the macro manager's small dialogs lays out the title, close, OK and Cancel, then
 * calls the subclass's CreateField, which may add the edit box through AddField. OK and Enter both
 * run the subclass's Confirm. Notices go to the notice callback when one is set, and to a notice
 * window otherwise.
 */
#include "macroui/MacroSmallDialog.h"

#include "dialogs/CAttentionDlg.h"
#include "platform/EditBox.h"
#include "settings/TextNames.h"
#include "ui/StandardIds.h"

namespace varlo {

MacroSmallDialog::MacroSmallDialog(QWidget* parent, const TextTable& texts, int titleText,
                                   int titleId)
    : SubDialog(parent, texts, 319, 102, QStringLiteral("Frame_warning.bmp")),
      titleText_(titleText), titleId_(titleId) {}

void MacroSmallDialog::CreateControls(Rect) {
    setWindowTitle(text(titleText_));
    AddCaption(titleId_, {12, 3, 280, 25}, text(titleText_), TEXT_WHITE, DT_LEFT, 18);
    AddCloseButton({297, 5, 312, 20});
    // OK calls the subclass's Confirm, while Cancel has no handler here.
    AddPushButton(kOkId, {160, 72, 229, 92}, 4, [this] { Confirm(); });
    AddPushButton(kCancelId, {240, 72, 309, 92}, 5);
    // CreateField runs last, after the shared controls exist.
    CreateField();
}

void MacroSmallDialog::AddField(const QString& initialText, bool digitsOnly) {
    edit = AddEditBox({40, 36, 279, 58}, initialText);
    if (digitsOnly) {
        // Anything but a digit or backspace is answered with a notice; the box still takes it.
        edit->onCharacter = [this](QChar c) {
            if (!c.isDigit() && c != QChar(u'\b')) {
                Notice(texts::DigitsOnly);
            }
        };
    }
}

void MacroSmallDialog::Notice(int textNumber) {
    if (notice) {
        notice(textNumber);
    } else {
        ShowNotice(this, texts(), text(textNumber));
    }
}

// Control images are released before the dialog ends.
void MacroSmallDialog::Finish(int code) {
    ReleaseControlImages();
    EndDialog(code);
}

// Enter is taken only when there is an edit box.
bool MacroSmallDialog::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (edit == nullptr) {
        return false; // the key dialog takes every key through its capture
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Confirm();
        return true;
    }
    return false; // Escape cancels
}

} // namespace varlo
