#include "dialogs/CProgressBarDlg.h"

#include <QEvent>

#include "platform/Images.h"
#include "platform/Painting.h"
#include "platform/PlacedWindows.h"
#include "platform/UiGlobals.h"

namespace varlo {

CProgressBarDlg::CProgressBarDlg(QString caption, const QString&, QWidget* parent,
                                 const TextTable& texts)
    : SubDialog(parent, texts, 429, 140, QStringLiteral("Frame_progress_nr.bmp"),
                DialogTraits{false, false}),
      caption_(std::move(caption)) {
    emptyBar_.load(SkinPath(QStringLiteral("Frame_progress_nr.bmp")));
    fullBar_.load(SkinPath(QStringLiteral("Frame_progress_ov.bmp")));
}

CProgressBarDlg* CProgressBarDlg::ShowOver(QWidget* owner, const QString& caption,
                                           const TextTable& texts) {
    for (QObject* child : owner->children()) {
        if (auto* running = dynamic_cast<CProgressBarDlg*>(child);
            running != nullptr && running->deletesItself_ && running->isVisible()) {
            running->KillTimer(kCloseTimer);
            running->OnModalStart();
            running->show();
            return running;
        }
    }
    auto* progress = new CProgressBarDlg(caption, QString(), owner, texts);
    progress->deletesItself_ = true;
    // Over the window it belongs to, never managed nor activated, and the pointer passes
    // through it (an empty input shape on X11). Not a tool tip: X11 tool tips keep the clicks
    // on them for themselves.
    progress->setWindowFlags(PlacedWindowFlags(PlacedKind::Progress));
    progress->setAttribute(Qt::WA_ShowWithoutActivating);
    progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    progress->setFocusPolicy(Qt::NoFocus);
    progress->InitDialog();
    progress->show();
    progress->OnModalStart();
    return progress;
}

void CProgressBarDlg::changeEvent(QEvent* event) {
    // A platform that activates every window it shows (or a window manager that ignores the
    // hints) gets the activation handed back at once: keys keep going to the window below.
    if (event->type() == QEvent::ActivationChange && deletesItself_ && isActiveWindow() &&
        parentWidget() != nullptr) {
        parentWidget()->activateWindow();
    }
    SubDialog::changeEvent(event);
}

void CProgressBarDlg::CreateControls(Rect) {
    setWindowTitle(caption_);
    AddCaption(2012, {10, 3, 164, 23}, caption_, 0x00BEBEBE, DT_LEFT, 18);
}

void CProgressBarDlg::DrawBackground(QPainter& dc, Rect client) {
    const float s = ui().uiScale;
    FillRect(dc, client, backgroundColor);
    DrawImage(dc, &emptyBar_, 0, 0, 429, 140, 0, 0, scaled(429, s), scaled(140, s));
    // What is already filled stays filled through a repaint.
    const int filled = progress_ * 429 / 100;
    DrawImage(dc, &fullBar_, 0, 66, filled, 12, 0, scaled(66, s), scaled(filled, s), scaled(12, s));
    DrawControls(dc, client);
}

void CProgressBarDlg::OnModalStart() {
    progress_ = 0;
    SetTimer(kAnimationTimer, 10);
}

void CProgressBarDlg::OnTimer(int id) {
    if (id == kAnimationTimer) {
        progress_ = std::min(progress_ + 2, 100);
        update();
        if (progress_ >= 100) {
            KillTimer(kAnimationTimer);
            SetTimer(kCloseTimer, 20);
        }
        return;
    }
    if (id == kCloseTimer) {
        KillTimer(kCloseTimer);
        ReleaseControlImages();
        EndDialog(IDOK);
        if (deletesItself_) {
            deleteLater();
        }
    }
}

} // namespace varlo
