/*
 * Takes a rapid-fire interval and repeat count from two digit boxes and returns them as a
 * MenuResult with code 0x30. A 100 ms timer started in OnModalStart caps either value at 255 while
 * it is typed. Confirm refuses an interval of 4 or less. Notices go to the notice callback when
 * one is set, otherwise to a modal notice.
 */
#include "dialogs/CFireKeyDlg.h"

#include "common/NumberParse.h"
#include "dialogs/CAttentionDlg.h"
#include "platform/EditBox.h"
#include "settings/TextNames.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
int64_t valueOf(const EditBox* edit) {
    return parseDecimal(edit->text().toStdU16String());
}
} // namespace

CFireKeyDlg::CFireKeyDlg(QWidget* parent, const TextTable& texts)
    : SubDialog(parent, texts, 429, 140, QStringLiteral("Frame_common.bmp")) {}

void CFireKeyDlg::Notice(int textNumber) {
    if (notice) {
        notice(textNumber);
    } else {
        ShowNotice(this, texts(), text(textNumber));
    }
}

void CFireKeyDlg::CreateControls(Rect) {
    setWindowTitle(text(170));
    AddCaption(2012, {20, 3, 230, 27}, text(170), TEXT_WHITE, DT_LEFT, 18);
    AddCloseButton({405, 4, 420, 19});
    AddPushButton(kOkId, {350, 110, 419, 130}, 4, [this] { Confirm(); });
    AddPushButton(kCancelId, {260, 110, 329, 130}, 5);
    AddCaption(2012, {70, 30, 280, 48}, text(171), TEXT_GREY, DT_LEFT);
    AddCaption(2012, {250, 30, 460, 48}, text(172), TEXT_GREY, DT_LEFT);
    AddCaption(2012, {70, 75, 420, 110}, text(173), TEXT_GREY, DT_LEFT | DT_WORDBREAK);
    secondEdit = AddEditBox({250, 50, 348, 72}, QStringLiteral("0"), false);
    firstEdit = AddEditBox({70, 50, 168, 72}, QStringLiteral("50"), true);
    // Every character but a digit or backspace is answered with a notice; the box still
    // takes it.
    for (EditBox* edit : {firstEdit, secondEdit}) {
        edit->onCharacter = [this](QChar c) {
            // Backspace arrives as a character, so it is let through without a notice.
            if (!c.isDigit() && c != QChar(u'\b')) {
                Notice(texts::DigitsOnly);
            }
        };
    }
}

void CFireKeyDlg::OnModalStart() {
    SetTimer(1, 100);
}

void CFireKeyDlg::OnTimer(int id) {
    if (id != 1) {
        return;
    }
    // Values above 255 are pulled back within 100 ms of typing them.
    if (valueOf(firstEdit) >= 256) {
        firstEdit->setTextAtEnd(QStringLiteral("255"));
        Notice(texts::IntervalRange);
    }
    if (valueOf(secondEdit) > 255) {
        secondEdit->setTextAtEnd(QStringLiteral("255"));
        Notice(texts::RepeatCountRange);
    }
}

bool CFireKeyDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Confirm();
        return true;
    }
    return false;
}

void CFireKeyDlg::Confirm() {
    const int64_t first = valueOf(firstEdit);
    // For example, an interval of 4 is refused and the dialog stays open, while 5 is accepted.
    if (first <= 4) {
        Notice(texts::IntervalRange);
        return;
    }
    MenuResult fire{texts()[texts::RapidFire],
                    {0x30, static_cast<uint8_t>(first & 0xFF),
                     static_cast<uint8_t>(valueOf(secondEdit) & 0xFF)}};
    // The label comes from the rapid-fire text, minus a trailing '+'.
    if (!fire.label.empty() && fire.label.back() == u'+') {
        fire.label.pop_back();
    }
    chosen_ = fire;
    ReleaseControlImages();
    EndDialog(IDOK);
}

std::optional<MenuResult> CFireKeyDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

} // namespace varlo
