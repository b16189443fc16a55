/*
 * Picks one step of a DpiTable by slider, arrow keys or a typed DPI number. ShowIndex is where the
 * step changes: it clamps currentIndex and rewrites the caption and edit box, moving the slider
 * only when asked. OK first applies the typed text, so a typed number overrides the slider, then
 * stores the step for Ask.
 */
#include "dialogs/CDPIValueSettingDlg.h"

#include "common/NumberParse.h"
#include "platform/EditBox.h"
#include "ui/CDisplayControls.h"
#include "ui/CSliderControl.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
constexpr int kSlider = 2021;
} // namespace

CDPIValueSettingDlg::CDPIValueSettingDlg(QWidget* parent, const TextTable& texts, int currentStep,
                                         const DpiTable& table)
    : SubDialog(parent, texts, 429, 140, QStringLiteral("Frame_DPI.bmp")),
      currentIndex(currentStep), table_(table),
      entryCount_(std::max<int>(2, static_cast<int>(table.dpiStepCount))) {
    // For example, step 40 in a table of 30 entries starts at 29.
    currentIndex = std::clamp(currentIndex, 0, entryCount_ - 1);
}

std::optional<int> CDPIValueSettingDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

int CDPIValueSettingDlg::Dpi(int index) const {
    return table_.dpiAt(static_cast<uint32_t>(index));
}

int CDPIValueSettingDlg::IndexOfTypedValue(const DpiTable& table, int entryCount, int64_t dpi) {
    int index = 0;
    // Stops at the first step whose DPI reaches the typed value. For steps 400, 800 and 1200: 900
    // gives index 2, 5000 gives the last index 2, and 300 gives 0.
    while (index < entryCount - 1 && table.dpiAt(static_cast<uint32_t>(index)) < dpi) {
        ++index;
    }
    return index;
}

void CDPIValueSettingDlg::CreateControls(Rect) {
    setWindowTitle(text(273));
    AddCaption(2012, {20, 3, 230, 27}, text(273), TEXT_WHITE, DT_LEFT, 18);
    AddCloseButton({405, 4, 420, 19});
    AddPushButton(kOkId, {350, 110, 419, 130}, 4, [this] {
        // The edit box is applied before chosen_ is taken, so a number typed and confirmed without
        // Enter still counts.
        ApplyEditText();
        chosen_ = currentIndex;
        ReleaseControlImages();
        EndDialog(IDOK);
    });
    AddPushButton(kCancelId, {260, 110, 329, 130}, 5);
    // The lowest and highest DPI label the slider's ends; caption 2013 shows the current value and
    // is the one ShowIndex updates.
    AddCaption(2012, {0, 68, 60, 86}, QString::number(Dpi(0)), TEXT_GREY, DT_RIGHT);
    AddCaption(2012, {365, 68, 425, 86}, QString::number(Dpi(entryCount_ - 1)), TEXT_GREY, DT_LEFT);
    AddCaption(2013, {0, 90, 429, 108}, QString::number(Dpi(currentIndex)), TEXT_GREY, DT_CENTER);
    valueEdit = AddEditBox({165, 35, 265, 57}, QString::number(Dpi(currentIndex)));
    CreateControl(*this, 0, ImageRow(2020, {69, 72, 359, 75}, "Slider_bar.png"), texts());
    auto* created = static_cast<CSliderControl*>(CreateControl(
        *this, 0, SliderRow(kSlider, {69, 67, 359, 80}, entryCount_, {"Slider_Circle.png", 6, 7}),
        texts()));
    created->SetPosition(currentIndex);
    // The slider has already moved itself here, so ShowIndex leaves it alone.
    created->onClick = [this, created] { ShowIndex(created->position, false); };
    created->onChanged = [this](int position) { ShowIndex(position, false); };
}

void CDPIValueSettingDlg::ShowIndex(int index, bool moveSlider) {
    currentIndex = std::clamp(index, 0, entryCount_ - 1);
    const QString value = QString::number(Dpi(currentIndex));
    if (auto* caption = Find<CStaticText>(2013)) {
        caption->caption = value;
        InvalidateRect(caption->rect);
    }
    if (valueEdit != nullptr) {
        // The box is rewritten too, so a later OK re-reads the shown value and not stale typing.
        valueEdit->setTextAtEnd(value);
    }
    if (moveSlider) {
        if (auto* slider = Find<CSliderControl>(kSlider)) {
            slider->SetPosition(currentIndex);
            InvalidateRect(slider->rect);
        }
    }
}

void CDPIValueSettingDlg::ApplyEditText() {
    const int64_t typed = parseDecimal(valueEdit->text().toStdU16String());
    ShowIndex(IndexOfTypedValue(table_, entryCount_, typed), true);
}

bool CDPIValueSettingDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    auto* slider = Find<CSliderControl>(kSlider);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ClickControl(kOkId);
        return true;
    case Qt::Key_Left:
        // At either end the arrow is still swallowed, doing nothing.
        if (slider != nullptr && slider->position > 0) {
            ShowIndex(slider->position - 1, true);
        }
        return true;
    case Qt::Key_Right:
        if (slider != nullptr && slider->position < slider->stopCount - 1) {
            ShowIndex(slider->position + 1, true);
        }
        return true;
    default:
        return false;
    }
}

void CDPIValueSettingDlg::OnMouseMoveMessage(UINT flags, int x, int y) {
    HandleMouseMove(flags, x, y);
    // Only a drag with the left button alone moves the slider; any other flags combination is
    // ignored.
    if (flags != MK_LBUTTON) {
        return;
    }
    // Only a drag that began on the slider's thumb moves it and the number with it: a press
    // elsewhere (on OK, with the pointer trembling) leaves the typed number alone.
    if (auto* slider = Find<CSliderControl>(kSlider); slider != nullptr && slider->DragTo(x)) {
        ShowIndex(slider->position, false);
    }
}

} // namespace varlo
