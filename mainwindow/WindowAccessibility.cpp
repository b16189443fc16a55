// The main window as a screen reader and the keyboard see it: names from the captions beside the
// controls and the window's own texts, values with their units, reading order by column (the DPI
// levels one after another), and the DPI bars' steps.
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/DpiPage.h"
#include "mainwindow/WindowIds.h"
#include "platform/UiGlobals.h"
#include "settings/TextNames.h"
#include "ui/CDisplayControls.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"
#include "ui/CWndPopup.h"

namespace varlo {

namespace {
// A control named by a caption of the window (a static text id) or by a text number.
struct Label {
    int id;
    int captionId; // the static text beside it, or 0
    int text;      // else this text, or -1
    int valueId;   // a static text that shows its value, or 0
};
constexpr Label kLabels[] = {
    {ids::BrightnessSlider, ids::BrightnessCaption, -1, ids::BrightnessValue},
    {ids::SpeedSlider, ids::SpeedCaption, -1, ids::SpeedValue},
    {ids::PointerSpeedSlider, 3133, -1, 3130},
    {ids::WheelSpeedSlider, 3135, -1, 3131},
    {ids::DoubleClickSlider, 3138, -1, 3132},
    {ids::DebounceSlider, 0, 272, ids::DebounceValue},
    {ids::AccelerationCheck, 3134, -1, 0},
    {ids::MovingLightCheck, ids::MovingLightText, -1, 0},
    {ids::MotionWakeCheck, ids::MotionWakeText, -1, 0},
    {ids::ScrollByLines, 3137, -1, 0},
    {ids::ScrollByPages, 3136, -1, 0},
    {ids::LiftOff1, 3520, -1, 0},
    {ids::LiftOff2, 3521, -1, 0},
    {ids::DirectionUp, 0, 438, 0},
    {ids::DirectionDown, 0, 439, 0},
    {ids::Rate125, 0, 261, 0},
    {ids::Rate250, 0, 262, 0},
    {ids::Rate500, 0, 263, 0},
    {ids::Rate1000, 0, 264, 0},
    {ids::LightingModeBox, 0, 437, 0},
    {ids::PollingBox, 0, 13, 0},
    {ids::ProfileListBox, 0, 10, 0},
    {ids::CloseButton, 0, 435, 0},
    {ids::MinimiseButton, 0, 436, 0},
    {ids::AddProfileButton, 0, 440, 0},
    {ids::EditProfileButton, 0, 144, 0},
    {ids::ExportProfileButton, 0, 143, 0},
    {ids::ImportProfileButton, 0, 142, 0},
    {ids::BatteryGauge, 0, 15, 0},
    {ids::PowerDial, 0, 265, ids::PowerCaption},
};

constexpr int kHeaders[] = {ids::DpiHeader,     ids::LightingHeader, ids::PointerHeader,
                            ids::PollingHeader, ids::LiftOffHeader,  ids::DebounceHeader};
constexpr int kHeadings[] = {ids::ButtonsHeading, ids::BatteryHeading, ids::PowerHeading,
                             ids::ProfileHeading};

bool among(int id, int first, int count) {
    return id >= first && id < first + count;
}
} // namespace

void CVarloDlg::DescribeControl(const CControlBase& control, ControlDescription& d) const {
    const int id = control.id;
    auto caption = [this](int captionId) {
        const auto* text = Find<CStaticText>(captionId);
        return text != nullptr ? text->caption : QString();
    };
    // Captions that name a control are read as its name, not a second time on their own.
    if (dynamic_cast<const CStaticText*>(&control) != nullptr) {
        for (const Label& label : kLabels) {
            if (label.captionId == id || label.valueId == id) {
                d.inTree = false;
            }
        }
        return;
    }
    for (const Label& label : kLabels) {
        if (label.id == id) {
            d.name = label.captionId != 0 ? caption(label.captionId) : Text(label.text);
            if (label.valueId != 0 && !caption(label.valueId).isEmpty()) {
                d.value = caption(label.valueId);
            }
        }
    }
    if (among(id, ids::FirstButtonBox, ids::NinthButtonBox - ids::FirstButtonBox + 1)) {
        d.name = Text(texts::ButtonN).arg(id - ids::FirstButtonBox + 1);
    } else if (among(id, ids::DpiEnable, DPI_LEVEL_COUNT)) {
        d.name = Text(texts::UseDpiLevelN).arg(id - ids::DpiEnable + 1);
    } else if (among(id, ids::DpiColour, DPI_LEVEL_COUNT)) {
        d.name = Text(texts::DpiLevelColourN).arg(id - ids::DpiColour + 1);
    } else if (among(id, ids::FirstColourSlot, 8)) {
        d.name = Text(texts::ColourN).arg(id - ids::FirstColourSlot + 1);
    } else if (among(id, ids::DpiBar, DPI_LEVEL_COUNT)) {
        // A level's bar reads its DPI, and steps through the sensor's DPI table.
        const int level = id - ids::DpiBar;
        const auto* bar = dynamic_cast<const CVerticalSliderControl*>(&control);
        d.name = Text(texts::DpiLevelN).arg(level + 1);
        if (bar != nullptr) {
            const int last = std::max<int>(1, static_cast<int>(table_.dpiStepCount)) - 1;
            d.current = table_.dpiAt(static_cast<uint32_t>(bar->value));
            d.minimum = table_.dpiAt(0);
            d.maximum = table_.dpiAt(static_cast<uint32_t>(last));
            d.value = QString::number(d.current);
        }
    } else if (id == ids::PowerDial) {
        d.value = QString::number(d.current) + Text(texts::Minutes);
    } else if (among(id, ids::FirstProfileSlot, PROFILE_COUNT)) {
        d.selected = ui().profileTabIndex == id - ids::FirstProfileSlot;
    } else if (id == ids::ProfileMenuButton) {
        d.hasPopup = true;
    }
    for (int header : kHeaders) {
        if (header == id) {
            // A section header opens and closes its section.
            d.role = QAccessible::Button;
            d.expandable = true;
            d.expanded = d.checked;
            d.checkable = false;
            d.checked = false;
        }
    }
    for (int heading : kHeadings) {
        if (heading == id) {
            d.role = QAccessible::Heading;
            d.checkable = false;
            d.checked = false;
            d.focusable = false;
        }
    }
}

CDlgBase::ReadingKey CVarloDlg::ReadingKeyOf(const CControlBase& control) const {
    const int id = control.id;
    if (id == ids::CloseButton || id == ids::MinimiseButton) {
        return {3, control.rect.top, control.rect.left}; // the title bar's buttons come last
    }
    // The DPI levels one after another: bar, number, use, colour.
    const std::pair<int, int> dpiParts[] = {
        {ids::DpiBar, 0}, {ids::DpiLevelButton, 1}, {ids::DpiEnable, 2}, {ids::DpiColour, 3}};
    for (const auto& [first, order] : dpiParts) {
        if (among(id, first, DPI_LEVEL_COUNT)) {
            const CControlBase* bar = FindControl(ids::DpiBar);
            const int top = bar != nullptr ? bar->rect.top : control.rect.top;
            return {2, top, (id - first) * 4 + order};
        }
    }
    const float s = ui().uiScale;
    const int x = control.rect.left;
    const int column = x < scaled(280, s) ? 0 : x < scaled(800, s) ? 1 : 2;
    return {column, control.rect.top, x};
}

bool CVarloDlg::StepHostControl(CControlBase& control, int delta) {
    if (among(control.id, ids::DpiBar, DPI_LEVEL_COUNT)) {
        return dpi_->StepLevel(control.id - ids::DpiBar, delta);
    }
    return false;
}

QString CVarloDlg::MenuTitle(int slot) const {
    if (slot >= ids::SLOT_DPI_MENU && slot <= ids::SLOT_MEDIA_MENU) {
        const CWndPopup* menu = Popup(ids::SLOT_MAIN_MENU);
        if (menu != nullptr && menu->HotItem() >= 0) {
            return menu->ItemText(menu->HotItem());
        }
    }
    if (activeControl != nullptr) {
        const QString name = Describe(*activeControl).name;
        if (!name.isEmpty()) {
            return name;
        }
    }
    return QStringLiteral("Varlo");
}

} // namespace varlo
