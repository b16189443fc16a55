#include "mainwindow/DpiPage.h"

#include "dialogs/CColorPaletteDlg.h"
#include "dialogs/CDPIValueSettingDlg.h"
#include "mainwindow/WindowIds.h"
#include "settings/DpiLevels.h"
#include "settings/ValueRules.h"
#include "ui/CCheckButton.h"
#include "ui/CColorSelectButton.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"
#include "ui/ControlTable.h"

namespace varlo {

namespace {
constexpr int kGroup = 1;
constexpr int kShownLevels = 6;

int stepCount(const DpiTable& table) {
    return std::max<int>(1, static_cast<int>(table.dpiStepCount));
}

// A level index from a file may lie beyond the sensor's steps: shown as the last step.
int shownStep(const DpiTable& table, uint16_t step) {
    return std::min<int>(step, stepCount(table) - 1);
}
} // namespace

void DpiPage::CreateControls() {
    const int steps = stepCount(w_.Table());
    auto column = [](int left, int top, int right, int bottom, int k) {
        return Rect{left + 36 * k, top, right + 36 * k, bottom};
    };
    // Levels 7 and 8 never reach the mouse: nothing enables, sets or chooses them (their
    // controls are hidden; what one says changes nothing).
    const auto sent = [this](int k, ControlRow& row, std::function<void()> onClick) {
        if (k < kSentDpiLevels) {
            row.onClick = std::move(onClick);
        } else {
            row.onClick = [this] { w_.RefreshPages(); };
            row.onChanged = [this](int) { w_.RefreshPages(); };
        }
    };
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        ControlRow check = CheckRow(
            ids::DpiEnable + k, column(881, 236, 892, 247, k),
            {"check_button_dpi_nr.png", "check_button_dpi_ov.png", "check_button_dpi_dn.png"},
            k < kShownLevels);
        sent(k, check, [this, k] { EnableLevel(k); });
        CreateControl(w_, kGroup, check, w_.Texts());
    }
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        ControlRow colour;
        colour.id = ids::DpiColour + k;
        colour.kind = ControlKind::ColorSelectButton;
        colour.rect = column(874, 250, 900, 262, k);
        colour.shown = k < kShownLevels ? 1 : 0;
        colour.onClick = [this, k] { ChooseColour(k); };
        CreateControl(w_, kGroup, colour, w_.Texts());
    }
    // The sliders first and hidden, so that the bars, later in the group, are drawn and hit.
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        ControlRow slider;
        slider.id = ids::DpiSlider + k;
        slider.kind = ControlKind::VerticalSlider;
        slider.rect = column(883, 85, 890, 217, k);
        slider.images = {"mouse/dpi_bar_1.png", "mouse/dpi_bar_2.png"};
        slider.stops = steps;
        slider.shown = 0;
        sent(k, slider, [this, k] {
            if (const auto* control = Find<CVerticalSliderControl>(ids::DpiSlider + k)) {
                SliderValue(k, control->value, false);
            }
        });
        if (k < kSentDpiLevels) {
            slider.onChanged = [this, k](int step) { SliderValue(k, step, true); };
        }
        CreateControl(w_, kGroup, slider, w_.Texts());
    }
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        ControlRow bar;
        bar.id = ids::DpiBar + k;
        bar.kind = ControlKind::DpiValueShow;
        bar.rect = column(883, 85, 890, 217, k);
        bar.images = {"mouse/dpi_bar_1.png", "mouse/dpi_bar_2.png"};
        bar.stops = steps;
        bar.shown = k < kShownLevels ? 1 : 0;
        sent(k, bar, [this, k] { TypeValue(k); });
        CreateControl(w_, kGroup, bar, w_.Texts());
    }
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        ControlRow number;
        number.id = ids::DpiLevelButton + k;
        number.kind = ControlKind::DpiRadioButton;
        number.rect = column(874, 222, 900, 233, k);
        number.images = {"dpi_value.png", "dpi_value.png", "dpi_value.png"};
        number.shown = k < kShownLevels ? 1 : 0;
        // Five digits in a 26-unit column: the numbers take a smaller size of the face.
        number.fontHeight = 13;
        number.radioGroup = ids::DpiLevelButton;
        CreateControl(w_, kGroup, number, w_.Texts());
    }
}

void DpiPage::SetStepRange() {
    const int steps = stepCount(w_.Table());
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        for (int id : {ids::DpiSlider + k, ids::DpiBar + k}) {
            if (auto* bar = Find<CVerticalSliderControl>(id)) {
                bar->SetValueCount(steps);
            }
        }
    }
}

void DpiPage::Refresh() {
    const ProfileRecord& profile = w_.Profile();
    const DpiSettings& dpi = profile.dpi;
    // A mask of 0 or a current level past the enabled ones can only come from a file: the page
    // shows what the mouse gets (level 1 alone, the last enabled level), and the next change
    // writes it.
    const uint8_t mask = SentDpiEnableMask(dpi);
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        if (auto* check = Find<CCheckButton>(ids::DpiEnable + k)) {
            check->checked = (mask >> k) & 1;
        }
    }
    const int active = EnabledLevelPosition(mask, SentCurrentDpiLevel(dpi));
    const DpiTable& table = w_.Table();
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        const uint16_t step = dpi.dpiLevel[static_cast<size_t>(k)];
        if (auto* number = Find<CDPIRadioButton>(ids::DpiLevelButton + k)) {
            number->numberColor = k == active ? kActiveNumber : TEXT_GREY;
            number->dpiValue = table.stepValueAt(step);
            number->disabled = ((mask >> k) & 1) == 0 ? 1 : 0;
        }
        if (auto* swatch = Find<CColorSelectButton>(ids::DpiColour + k)) {
            swatch->swatchColor = dpi.dpiLevelColor[static_cast<size_t>(k)];
        }
        for (int id : {ids::DpiBar + k, ids::DpiSlider + k}) {
            if (auto* bar = Find<CVerticalSliderControl>(id)) {
                bar->value = shownStep(table, step);
            }
        }
    }
    // The seven-way X_DPI choice no control offers: kept until the next collect.
    const int64_t xDpi = profile.settingNumber(PS_X_DPI);
    xDpi_ = xDpi >= 0 && xDpi <= 5 ? static_cast<int>(xDpi) : 6;
}

void DpiPage::Collect() {
    ProfileRecord& profile = w_.Profile();
    // The level the page shows (and the mouse gets) is what the next save writes.
    profile.dpi.currentDpiLevel = SentCurrentDpiLevel(profile.dpi);
    uint8_t mask = 0;
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        if (const auto* check = Find<CCheckButton>(ids::DpiEnable + k);
            check != nullptr && check->checked != 0) {
            mask |= static_cast<uint8_t>(1U << k);
        }
    }
    profile.dpi.dpiEnableMask = mask;
    profile.setXDpi(xDpi_);
}

void DpiPage::EnableLevel(int level) {
    std::array<CCheckButton*, DPI_LEVEL_COUNT> checks{};
    for (int k = 0; k < DPI_LEVEL_COUNT; ++k) {
        checks[static_cast<size_t>(k)] = Find<CCheckButton>(ids::DpiEnable + k);
        if (checks[static_cast<size_t>(k)] == nullptr) {
            return;
        }
    }
    CCheckButton* check = checks[static_cast<size_t>(level)];
    // The page shows the mask the mouse gets (an empty one as level 1 alone, never levels 7 and
    // 8): act on what the user sees.
    DpiSettings& dpi = w_.Profile().dpi;
    const uint8_t mask = SentDpiEnableMask(dpi);
    if (mask == (1U << level)) {
        check->checked = 1; // the last enabled level stays
        return;
    }
    // The active level is counted among the enabled ones: it keeps pointing at the same level
    // when one below it comes or goes.
    int shown = SentCurrentDpiLevel(dpi);
    const int current = EnabledLevelPosition(mask, shown);
    if (check->checked == 0) {
        if (current == level) {
            if (shown > 0) {
                --shown;
            }
        } else if (current > level) {
            --shown;
        }
    } else if (current > level) {
        ++shown;
    }
    w_.CollectPageValues(); // the new mask
    dpi.currentDpiLevel = static_cast<uint8_t>(shown);
    w_.RefreshPages();
    w_.ScheduleApply(ReportGroup::Main);
}

void DpiPage::ChooseColour(int level) {
    COLORREF& colour = w_.Profile().dpi.dpiLevelColor[static_cast<size_t>(level)];
    CColorPaletteDlg palette(&w_, w_.Texts(), colour);
    const std::optional<COLORREF> picked = palette.Ask();
    if (!picked) {
        return;
    }
    colour = *picked;
    if (auto* swatch = Find<CColorSelectButton>(ids::DpiColour + level)) {
        swatch->swatchColor = w_.Profile().dpi.dpiLevelColor[static_cast<size_t>(level)];
        w_.InvalidateRect(swatch->rect);
    }
    w_.ScheduleApply(ReportGroup::Main);
}

void DpiPage::TypeValue(int level) {
    auto* bar = Find<CVerticalSliderControl>(ids::DpiBar + level);
    if (bar == nullptr) {
        return;
    }
    CDPIValueSettingDlg dialog(&w_, w_.Texts(), bar->value, w_.Table());
    const std::optional<int> step = dialog.Ask();
    if (!step) {
        return;
    }
    bar->value = *step;
    w_.InvalidateRect(bar->rect);
    if (auto* number = Find<CDPIRadioButton>(ids::DpiLevelButton + level)) {
        number->dpiValue = w_.Table().stepValueAt(static_cast<uint32_t>(bar->value));
        w_.InvalidateRect(number->rect);
    }
    w_.Profile().dpi.dpiLevel[static_cast<size_t>(level)] = static_cast<uint16_t>(bar->value);
    w_.ScheduleApply(ReportGroup::Main);
}

bool DpiPage::StepLevel(int level, int delta) {
    auto* bar = Find<CVerticalSliderControl>(ids::DpiBar + level);
    auto* slider = Find<CVerticalSliderControl>(ids::DpiSlider + level);
    if (bar == nullptr || slider == nullptr || bar->disabled != 0) {
        return false;
    }
    const int step = std::clamp(bar->value + delta, 0, stepCount(w_.Table()) - 1);
    if (step == bar->value) {
        return false;
    }
    // The slider's release is what a click on it sends; the bar shows the same step.
    slider->value = step;
    bar->value = step;
    w_.InvalidateRect(bar->rect);
    w_.ClickControl(ids::DpiSlider + level);
    return true;
}

void DpiPage::SliderValue(int level, int step, bool dragging) {
    if (auto* number = Find<CDPIRadioButton>(ids::DpiLevelButton + level)) {
        number->dpiValue = w_.Table().stepValueAt(static_cast<uint32_t>(step));
        w_.InvalidateRect(number->rect);
    }
    w_.Profile().dpi.dpiLevel[static_cast<size_t>(level)] = static_cast<uint16_t>(step);
    if (dragging) {
        w_.MarkDirty(ReportGroup::Main);
    } else {
        w_.ScheduleApply(ReportGroup::Main);
    }
}

} // namespace varlo
