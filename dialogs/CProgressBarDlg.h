// A caption and a bar that fills from left to right, 2 % every 10 ms, then closes itself 20 ms
// later: shown after settings went to the mouse. The bar is timed, not a real progress. It runs
// on a timer of the window's thread; a repaint shows what is already filled. The main window
// shows it with ShowOver: it takes no click and no key, so the user's next one is never lost.
#pragma once

#include <QImage>

#include "dialogs/SubDialog.h"

namespace varlo {

class CProgressBarDlg : public SubDialog {
public:
    // `second` is accepted and not shown.
    CProgressBarDlg(QString caption, const QString& second, QWidget* parent,
                    const TextTable& texts);

    // Shows the progress over `owner` without taking input: not modal, never activated or
    // focused, and transparent to the pointer (a click lands on the window below). It deletes
    // itself when done. One already showing over `owner` starts again instead of a second one.
    static CProgressBarDlg* ShowOver(QWidget* owner, const QString& caption,
                                     const TextTable& texts);

    void CreateControls(Rect client) override;
    void DrawBackground(QPainter& dc, Rect client) override;
    void OnModalStart() override;
    void OnTimer(int id) override;

    int progress() const { return progress_; }
    static constexpr int kAnimationTimer = 1;
    static constexpr int kCloseTimer = 2;

protected:
    void changeEvent(QEvent* event) override;

private:
    QString caption_;
    QImage emptyBar_;
    QImage fullBar_;
    int progress_ = 0;
    bool deletesItself_ = false;
};

} // namespace varlo
