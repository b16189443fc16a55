/*
 * Shared base of the small dialogs. The constructor sizes the window as the design size times
 * uiScale. DrawBackground draws the frame bitmap together with any dark panels. The Add helpers
 * place controls from design rectangles through CreateControl, using the dialog's text table.
 */
#include "dialogs/SubDialog.h"

#include "platform/EditBox.h"
#include "platform/UiGlobals.h"
#include "ui/CDisplayControls.h"
#include "ui/StandardIds.h"

namespace varlo {

SubDialog::SubDialog(QWidget* parent, const TextTable& texts, int designWidth, int designHeight,
                     QString frameFile, DialogTraits traits)
    : CDlgBase(parent, traits), designWidth_(designWidth), designHeight_(designHeight),
      frameFile_(std::move(frameFile)), texts_(texts) {
    // For example, at uiScale 1.5 a 429 by 140 design becomes a window of about 644 by 210.
    windowWidth = scaled(designWidth, ui().uiScale);
    windowHeight = scaled(designHeight, ui().uiScale);
    fallbackTitle = QStringLiteral("Varlo");
}

void SubDialog::DrawBackground(QPainter& dc, Rect client) {
    DrawFramedBackground(dc, client, frameFile_, designWidth_, designHeight_, darkPanels_);
}

void SubDialog::DescribeControl(const CControlBase& control, ControlDescription& d) const {
    // A name that a derived dialog has already set is kept.
    if (control.id == kCloseId && d.name.isEmpty()) {
        d.name = text(435);
    }
}

EditBox* SubDialog::AddEditBox(const Rect& design, const QString& initialText, bool focus) {
    auto* edit = new EditBox(this);
    const Rect r = PlacedRect(design, {});
    edit->setGeometry(r.left, r.top, r.width(), r.height());
    // A dpiScale of zero or less counts as 1, which avoids a division by zero. Example: uiScale
    // 1.5 and dpiScale 1.25 give 150 / 1.25 = 120 tenths, so a 12-point font.
    const float dpi = ui().dpiScale > 0 ? ui().dpiScale : 1.0F;
    edit->setPointSizeTenths(static_cast<int>(ui().uiScale * 100 / dpi), ui().controlFontFace);
    // The caret starts at the end of the initial text.
    edit->setTextAtEnd(initialText);
    edit->show();
    if (focus) {
        edit->setFocus();
    }
    return edit;
}

void SubDialog::AddPushButton(int id, const Rect& design, int textNumber,
                              std::function<void()> onClick) {
    ControlRow row = ImageButtonRow(id, design, textNumber, {"button2_nr.png", "button2_ov.png"});
    row.onClick = std::move(onClick);
    CreateControl(*this, 0, row, texts_);
}

void SubDialog::AddCloseButton(const Rect& design, std::function<void()> onClick) {
    ControlRow row = ImageButtonRow(kCloseId, design, -1, {"exit_nr.png", "exit_ov.png"}, DT_LEFT);
    row.onClick = std::move(onClick);
    CreateControl(*this, 0, row, texts_);
}

void SubDialog::AddCaption(int id, const Rect& design, const QString& caption, COLORREF colour,
                           UINT format, int fontHeight) {
    // The text number is -1, so the row brings no text of its own, and the caption is set once the
    // control exists.
    ControlRow row = TextRow(id, design, -1, format, true, colour);
    row.fontHeight = fontHeight;
    // The cast relies on a TextRow row being created as a CStaticText.
    auto* text = static_cast<CStaticText*>(CreateControl(*this, 0, row, texts_));
    text->caption = caption;
}

} // namespace varlo
