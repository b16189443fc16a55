/*
 * Builds the accessible reading of one windowless control from its class and fields, and formats
 * COLORREF values as hex colour names. DescribeByClass starts from the control's text, focusable
 * and in the tree. It then tries each class in turn until one matches, filling the role, value,
 * states and range that class has. A disabled control is finally taken out of the Tab chain
 * whatever its class.
 */
#include "ui/ControlDescription.h"

#include "ui/CCheckButton.h"
#include "ui/CColorSelectButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CImageButton.h"
#include "ui/CPowerManageButton.h"
#include "ui/CRadioButton.h"
#include "ui/CRowList.h"
#include "ui/CSliderControl.h"
#include "ui/CVScrollBar.h"
#include "ui/PowerDialGeometry.h"

namespace varlo {

// The low byte is red, then green, then blue, each two zero-padded upper-case hex digits:
// 0x00332211 gives "#112233". The top byte is ignored.
QString ColourName(unsigned colour) {
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFFU, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFFU, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFFU, 2, 16, QLatin1Char('0'))
        .toUpper();
}

ControlDescription DescribeByClass(const CControlBase& control) {
    ControlDescription d;
    // Most classes keep the control's text as the name; tabs, DPI numbers and captions replace it
    // below.
    d.name = control.text;
    d.focusable = true;
    // The first cast that succeeds decides, so a class tested here wins over any base class tested
    // further down; keep derived classes above their bases when adding branches.
    if (const auto* box = dynamic_cast<const CComboButton*>(&control)) {
        d.role = QAccessible::ComboBox;
        // A box showing disabled text reads "Disable" rather than the choice it holds.
        d.value = box->showDisabledText ? QStringLiteral("Disable") : box->displayText;
        d.hasPopup = true;
        d.expandable = true;
        // Any non-zero popupOpen counts as expanded.
        d.expanded = box->popupOpen != 0;
    } else if (dynamic_cast<const CLinkButton*>(&control) != nullptr) {
        d.role = QAccessible::Link;
    } else if (const auto* tab = dynamic_cast<const CTabControl*>(&control)) {
        d.role = QAccessible::PageTab;
        d.name = tab->displayText.isEmpty() ? tab->text : tab->displayText;
    } else if (const auto* check = dynamic_cast<const CCheckButton*>(&control)) {
        d.role = QAccessible::CheckBox;
        d.checkable = true;
        d.checked = check->checked != 0;
    } else if (const auto* number = dynamic_cast<const CDPIRadioButton*>(&control)) {
        // The number above a DPI level: what it shows is all it does.
        d.role = QAccessible::StaticText;
        // The shown number is dpiValue times 50, so a dpiValue of 16 reads as "800".
        d.name = QString::number(number->dpiValue * 50);
        // Only what it shows matters, so Tab skips it.
        d.focusable = false;
    } else if (const auto* radio = dynamic_cast<const CRadioButton*>(&control)) {
        d.role = QAccessible::RadioButton;
        d.checkable = true;
        d.checked = radio->selected();
    } else if (const auto* swatch = dynamic_cast<const CColorSelectButton*>(&control)) {
        d.role = QAccessible::Button;
        d.value = ColourName(swatch->swatchColor);
        d.hasPopup = true;
    } else if (const auto* slot = dynamic_cast<const CColorSelectCheckButton*>(&control)) {
        d.role = QAccessible::CheckBox;
        d.checkable = true;
        d.checked = slot->selected != 0;
        d.value = ColourName(slot->swatchColor);
    } else if (const auto* dial = dynamic_cast<const CPowerManageButton*>(&control)) {
        d.role = QAccessible::Dial;
        d.ranged = true;
        d.current = dial->level;
        d.minimum = 1;
        // The dial counts levels from 1, so its range is 1 to kLevels and its value is the level
        // itself.
        d.maximum = power_dial::kLevels;
        d.value = QString::number(dial->level);
    } else if (const auto* slider = dynamic_cast<const CSliderControl*>(&control)) {
        d.role = QAccessible::Slider;
        d.ranged = true;
        d.current = slider->position;
        // Stops are counted from 0, so five stops give a range of 0 to 4; minimum keeps its
        // default 0.
        d.maximum = slider->stopCount - 1;
        d.value = QString::number(slider->position);
    } else if (const auto* bar = dynamic_cast<const CVerticalSliderControl*>(&control)) {
        d.role = QAccessible::Slider;
        d.ranged = true;
        d.current = bar->value;
        d.maximum = bar->valueCount - 1;
        d.value = QString::number(bar->value);
    } else if (const auto* list = dynamic_cast<const CRowList*>(&control)) {
        d.role = list->showsTree() ? QAccessible::Tree : QAccessible::List;
    } else if (const auto* battery = dynamic_cast<const CBattery*>(&control)) {
        d.role = QAccessible::ProgressBar;
        d.value = QStringLiteral("%1%").arg(battery->batteryPercent);
        d.focusable = false;
    } else if (const auto* caption = dynamic_cast<const CStaticText*>(&control)) {
        d.role = QAccessible::StaticText;
        d.name = caption->caption;
        d.focusable = false;
        // A caption that is empty or only spaces is left out of the accessible tree.
        d.inTree = !caption->caption.trimmed().isEmpty();
    } else if (dynamic_cast<const CStaticImage*>(&control) != nullptr) {
        d.role = QAccessible::Graphic;
        d.focusable = false;
        d.inTree = false; // pictures and badges: decoration
    } else if (dynamic_cast<const CVScrollBar*>(&control) != nullptr) {
        d.role = QAccessible::ScrollBar;
        d.focusable = false; // the list it scrolls takes the keys
    } else {
        d.role = QAccessible::Button;
    }
    // Applied after every branch, so no disabled control is a Tab stop.
    if (control.disabled != 0) {
        d.focusable = false;
    }
    return d;
}

} // namespace varlo
