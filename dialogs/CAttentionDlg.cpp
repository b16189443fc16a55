#include "dialogs/CAttentionDlg.h"

namespace varlo {

CAttentionDlg::CAttentionDlg(const QString&, QString message, QWidget* parent,
                             const TextTable& texts)
    : SubDialog(parent, texts, 319, 102, QStringLiteral("Frame_warning.bmp")),
      message_(std::move(message)) {}

void CAttentionDlg::CreateControls(Rect) {
    AddCloseButton({300, 4, 315, 19});
    AddPushButton(2010, {240, 70, 309, 90}, 4);
    // Centred where a one-line text always was (y 50), tall enough for three lines between the
    // title bar and the button (a question naming a profile and a file takes two).
    AddCaption(2013, {6, 28, 313, 72}, message_, TEXT_GREY, DT_CENTER | DT_WORDBREAK);
}

LRESULT CAttentionDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 2010 && lParam == NOTIFY_CLICKED) {
        ReleaseControlImages();
        EndDialog(IDOK);
        return 1;
    }
    return SubDialog::OnMessage(message, wParam, lParam);
}

int ShowNotice(QWidget* parent, const TextTable& texts, const QString& message) {
    CAttentionDlg notice(QString::fromStdU16String(texts[150]), message, parent, texts);
    return notice.DoModal();
}

} // namespace varlo
