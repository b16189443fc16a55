#include "dialogs/CColorPaletteDlg.h"

#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CDisplayControls.h"

namespace varlo {

CColorPaletteDlg::CColorPaletteDlg(QWidget* parent, const TextTable& texts, ProfileRecord& profile,
                                   int kind, int row, int slot)
    : SubDialog(parent, texts, 500, 291, QString()), profile_(profile), kind_(kind),
      row_(std::clamp(row, 0, kind == 0 ? LIGHTING_MODE_COUNT - 1 : DPI_LEVEL_COUNT - 1)),
      slot_(std::clamp(slot, 0, LIGHTING_SLOT_COUNT - 1)) {
    pickedColor =
        kind_ == 0 ? profile_.lighting
                         .lighting1FixedColor[static_cast<size_t>(row_)][static_cast<size_t>(slot_)]
                   : profile_.dpi.dpiLevelColor[static_cast<size_t>(row_)];
    palette_ = QImage(QStringLiteral(":/bmp/287.png")).convertToFormat(QImage::Format_RGB32);
}

void CColorPaletteDlg::InitDialog() {
    SubDialog::InitDialog();
    backgroundSize = palette_.size();
    SetBackground(palette_);
}

void CColorPaletteDlg::CreateControls(Rect) {
    AddCloseButton({480, 6, 495, 21});
    AddPushButton(2010, {391, 234, 460, 254}, 4);
    AddCaption(2011, {320, 212, 373, 230}, QString(), TEXT_GREY, DT_CENTER);
    AddCaption(2012, {320, 235, 373, 253}, QString(), TEXT_GREY, DT_CENTER);
    AddCaption(2013, {320, 258, 373, 276}, QString(), TEXT_GREY, DT_CENTER);
    ShowComponents();
}

void CColorPaletteDlg::ShowComponents() {
    const int components[] = {redOf(pickedColor), greenOf(pickedColor), blueOf(pickedColor)};
    for (int i = 0; i < 3; ++i) {
        if (auto* text = Find<CStaticText>(2011 + i)) {
            text->caption = QString::number(components[i]);
        }
    }
}

void CColorPaletteDlg::DrawBackground(QPainter& dc, Rect client) {
    const float s = ui().uiScale;
    FillRect(dc, client, backgroundColor);
    DrawImage(dc, &palette_, 0, 0, 500, 291, 0, 0, scaled(500, s), scaled(291, s));
    DrawControls(dc, client);
    FillRect(dc, scaledRect(245, 212, 303, 270, s), pickedColor);
}

bool CColorPaletteDlg::PickAt(int x, int y) {
    const float s = ui().uiScale;
    const Rect areas[] = {scaledRect(18, 26, 222, 270, s), scaledRect(244, 26, 473, 190, s)};
    if (!areas[0].contains(x, y) && !areas[1].contains(x, y)) {
        return false;
    }
    // What is on screen, not the bitmap: the window's own picture.
    const QImage shown = RenderToImage();
    if (!shown.valid(x, y)) {
        return false;
    }
    const COLORREF colour = fromQColor(QColor(shown.pixel(x, y)));
    if (colour == kGapColour) {
        return false;
    }
    pickedColor = colour;
    ShowComponents();
    Invalidate();
    return true;
}

void CColorPaletteDlg::OnLButtonDownMessage(UINT flags, int x, int y) {
    PickAt(x, y);
    HandleLButtonDown(flags, x, y);
}

void CColorPaletteDlg::Confirm() {
    if (kind_ == 0) {
        profile_.lighting
            .lighting1FixedColor[static_cast<size_t>(row_)][static_cast<size_t>(slot_)] =
            pickedColor;
    } else {
        profile_.dpi.dpiLevelColor[static_cast<size_t>(row_)] = pickedColor;
    }
    ReleaseControlImages();
    EndDialog(IDOK);
}

bool CColorPaletteDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Confirm();
        return true;
    }
    return false; // Escape cancels
}

LRESULT CColorPaletteDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 2010 && lParam == NOTIFY_CLICKED) {
        Confirm();
        return 1;
    }
    return SubDialog::OnMessage(message, wParam, lParam);
}

} // namespace varlo
