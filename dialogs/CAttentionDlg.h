// A message with a confirm and a close button: a notice (the result ignored) or a yes/no
// question (the caller acts on OK only). Enter ends it with OK, Escape with cancel.
#pragma once

#include <QImage>

#include "dialogs/SubDialog.h"

namespace varlo {

class CAttentionDlg : public SubDialog {
public:
    // `first` is accepted and not shown.
    CAttentionDlg(const QString& first, QString message, QWidget* parent, const TextTable& texts);

    void CreateControls(Rect client) override;
    void DrawBackground(QPainter& dc, Rect client) override;

    QString message() const { return message_; }
    // Design units the dialog grew by so that every line of its text shows (0: up to three).
    int extraHeight() const { return extra_; }

private:
    QString message_;
    int extra_ = 0;
    QImage frame_; // decoded once; its plain middle is stretched when the dialog grows
};

// Shows a notice modally over `parent`; returns the dialog's end code.
int ShowNotice(QWidget* parent, const TextTable& texts, const QString& message);

} // namespace varlo
