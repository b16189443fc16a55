#include "dialogs/CAttentionDlg.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/Images.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "settings/TextNames.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {

constexpr int kWidth = 319;
constexpr int kHeight = 102;
// Centred where a one-line text always was (y 50), tall enough for three lines between the
// title bar and the button (a question naming a profile and a file takes two).
constexpr Rect kTextBox{6, 28, 313, 72};
// A row of the frame's plain middle, repeated where the dialog grows.
constexpr int kStretchRow = 60;
// A failed save lists a line per file; beyond this the screen is the limit anyway.
constexpr int kMostExtra = 400;

// The design height of `text`'s lines in the text box's width.
int TextHeight(const QString& text) {
    const float s = ui().uiScale > 0 ? ui().uiScale : 1.0F;
    const Rect box = scaledRect(kTextBox.left, kTextBox.top, kTextBox.right, kTextBox.bottom, s);
    const QRect needed = QFontMetrics(MakeControlFont())
                             .boundingRect(QRect(0, 0, box.width(), 1 << 20),
                                           Qt::AlignHCenter | Qt::TextWordWrap, text);
    return static_cast<int>(std::ceil(static_cast<float>(needed.height()) / s));
}

// A longer text gets a box of its own height, ending a little above the button.
constexpr int kGapAboveButton = 4;
constexpr int kButtonTop = 70;
int ExtraHeight(int textHeight) {
    if (textHeight <= kTextBox.height()) {
        return 0;
    }
    return std::min(kTextBox.top + textHeight + kGapAboveButton - kButtonTop, kMostExtra);
}

} // namespace

CAttentionDlg::CAttentionDlg(const QString& title, QString message, QWidget* parent,
                             const TextTable& texts)
    : SubDialog(parent, texts, kWidth, kHeight, QStringLiteral("Frame_warning.bmp")),
      message_(std::move(message)), extra_(ExtraHeight(TextHeight(message_))) {
    setWindowTitle(title);
    designHeight_ = kHeight + extra_;
    windowHeight = scaled(designHeight_, ui().uiScale);
}

void CAttentionDlg::CreateControls(Rect) {
    AddCloseButton({300, 4, 315, 19});
    AddPushButton(kOkId, {240, kButtonTop + extra_, 309, 90 + extra_}, 4, [this] {
        ReleaseControlImages();
        EndDialog(IDOK);
    });
    const int bottom = extra_ == 0 ? kTextBox.bottom : kButtonTop + extra_ - kGapAboveButton;
    AddCaption(2013, {kTextBox.left, kTextBox.top, kTextBox.right, bottom}, message_, TEXT_GREY,
               DT_CENTER | DT_WORDBREAK);
}

void CAttentionDlg::DrawBackground(QPainter& dc, Rect client) {
    if (extra_ == 0) {
        SubDialog::DrawBackground(dc, client);
        return;
    }
    FillRect(dc, client, backgroundColor);
    if (frame_.isNull()) {
        QSize size;
        LoadBitmapFile(SkinPath(frameFile_), frame_, size);
    }
    // The title bar and the top of the panel as drawn, the plain row stretched, the bottom edge
    // moved down: the frame keeps its lines whatever the height.
    const float s = ui().uiScale;
    const int width = scaled(kWidth, s);
    const int stretchTop = scaled(kStretchRow, s);
    const int stretchBottom = scaled(kStretchRow + extra_, s);
    DrawImage(dc, &frame_, 0, 0, kWidth, kStretchRow, 0, 0, width, stretchTop);
    DrawImage(dc, &frame_, 0, kStretchRow, kWidth, 1, 0, stretchTop, width,
              stretchBottom - stretchTop);
    DrawImage(dc, &frame_, 0, kStretchRow, kWidth, kHeight - kStretchRow, 0, stretchBottom, width,
              scaled(kHeight + extra_, s) - stretchBottom);
    DrawControls(dc, client);
}

int ShowNotice(QWidget* parent, const TextTable& texts, const QString& message) {
    CAttentionDlg notice(QString::fromStdU16String(texts[texts::Attention]), message, parent,
                         texts);
    notice.holdsInput = false;
    return notice.DoModal();
}

} // namespace varlo
