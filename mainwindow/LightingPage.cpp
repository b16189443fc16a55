/*
 * Builds and runs the lighting section: the mode box, brightness and speed sliders, up to eight
 * colour slots and a direction pair. Controls come from one fixed table, so creation, placement
 * and visibility all walk the same rows. Refresh reads the profile's per-mode arrays at the
 * current mode and Collect writes back the sliders and direction. Colour slots write the profile
 * themselves: a click waits 150 ms on a per-slot timer before it toggles, and a double click edits
 * the colour instead. Every path that changes the mouse ends in ScheduleApply, except slider
 * drags, which only mark the group dirty.
 */
#include "mainwindow/LightingPage.h"

#include <algorithm>

#include "dialogs/CColorPaletteDlg.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/SectionLayout.h"
#include "mainwindow/WindowIds.h"
#include "platform/UiGlobals.h"
#include "settings/ValueRules.h"
#include "ui/CColorSelectButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"
#include "ui/ControlTable.h"

namespace varlo {

namespace {
constexpr int kGroup = 2;
// A mode that offers more slots than this still shows only eight.
constexpr int kSlots = 8; // the slot controls the design has room for

// The section's controls relative to its origin (846, header top + 25).
const std::vector<ControlRow>& rows() {
    // Built once on first use; Place and ApplyVisibility depend on it holding the same rows, in
    // the same order, as CreateControls used.
    static const std::vector<ControlRow> table = [] {
        std::vector<ControlRow> r;
        const SliderThumb thumb{"Slider_Circle.png", 6, 7};
        ControlRow box =
            ComboRow(ids::LightingModeBox, {40, 11, 229, 36}, {"combo3_nr.png", "combo3_ov.png"});
        box.textInset = 8;
        r.push_back(box);
        r.push_back(TextRow(ids::BrightnessCaption, {42, 42, 132, 60}, 120));
        r.push_back(ImageRow(ids::BrightnessTrack, {42, 72, 187, 75}, "Slider_bar4.png"));
        r.push_back(SliderRow(ids::BrightnessSlider, {42, 67, 187, 80}, 4, thumb));
        r.push_back(TextRow(ids::BrightnessValue, {195, 64, 235, 82}, -1));
        r.push_back(TextRow(ids::SpeedCaption, {42, 42, 132, 60}, 121));
        r.push_back(ImageRow(ids::SpeedTrack, {42, 72, 187, 75}, "Slider_bar3.png"));
        r.push_back(SliderRow(ids::SpeedSlider, {42, 67, 187, 80}, 3, thumb));
        r.push_back(TextRow(ids::SpeedValue, {195, 64, 226, 82}, -1));
        r.push_back(TextRow(ids::ColourCaption, {42, 107, 252, 125}, 122));
        for (int i = 0; i < kSlots; ++i) {
            ControlRow slot;
            slot.id = ids::FirstColourSlot + i;
            slot.kind = ControlKind::ColorSelectCheckButton;
            // Each slot is 21 units wide on a 26-unit pitch: slot 7 spans 224 to 245.
            slot.rect = {42 + 26 * i, 134, 63 + 26 * i, 154};
            slot.images = {"color_select_nr.png", "color_select_check.png"};
            r.push_back(slot);
        }
        r.push_back(TextRow(ids::DirectionCaption, {42, 107, 132, 125}, 123));
        r.push_back(RadioRow(ids::DirectionUp, ids::DirectionUp, {42, 134, 71, 152},
                             {"up_nr.png", "up_ov.png", "up_check.png"}));
        r.push_back(RadioRow(ids::DirectionDown, ids::DirectionUp, {81, 134, 110, 152},
                             {"down_nr.png", "down_ov.png", "down_check.png"}));
        return r;
    }();
    return table;
}

// Which controls a mode has, as the mouse's description says (none for a mode it lacks).
bool shownInMode(int id, const LightingModeTraits* mode) {
    // Only the colour slots the mouse receives.
    const size_t offered = mode != nullptr ? std::min<size_t>(mode->colourSlots, kSlots) : 0;
    // The caption appears only when at least one slot does; with no mode, every mode-dependent
    // control is hidden.
    if (id == ids::ColourCaption) {
        return offered > 0;
    }
    // A mode with three colour slots shows slots 0 to 2 and hides slots 3 to 7.
    if (id >= ids::FirstColourSlot && id < ids::FirstColourSlot + kSlots) {
        return static_cast<size_t>(id - ids::FirstColourSlot) < offered;
    }
    if (id == ids::BrightnessCaption || id == ids::BrightnessTrack || id == ids::BrightnessSlider ||
        id == ids::BrightnessValue) {
        return mode != nullptr && mode->brightness;
    }
    if (id == ids::SpeedCaption || id == ids::SpeedTrack || id == ids::SpeedSlider ||
        id == ids::SpeedValue) {
        return mode != nullptr && mode->speed;
    }
    if (id == ids::DirectionCaption || id == ids::DirectionUp || id == ids::DirectionDown) {
        return mode != nullptr && mode->direction;
    }
    return true; // the mode box
}
} // namespace

QString LightingPage::BrightnessText(int position) {
    static const char* const kTexts[] = {"25%", "50%", "75%", "100%"};
    // The double modulo keeps negative positions in range: -1 gives 3 ("100%"), and 5 gives 1
    // ("50%").
    return QString::fromLatin1(kTexts[((position % 4) + 4) % 4]);
}

// The first byte of the stored mode, which OnModeChosen sets from the chosen code's kind.
int LightingPage::Mode() const {
    return w_.Profile().lighting.lighting1Mode[0];
}

void LightingPage::CreateControls() {
    varlo::CreateControls(w_, kGroup, rows(), w_.Texts(), {kSectionLeft, 102});
    // The pointers come straight from the table just created, so each id is expected to exist.
    w_.FindControl(ids::LightingModeBox)->onClick = [this] { OpenModeMenu(); };
    // Releasing a slider sends the change at once; dragging only updates its caption and marks the
    // group dirty.
    for (int id : {ids::SpeedSlider, ids::BrightnessSlider}) {
        CControlBase* slider = w_.FindControl(id);
        slider->onClick = [this, id] {
            if (const auto* control = Find<CSliderControl>(id)) {
                OnSlider(id, control->position, true);
            }
        };
        slider->onChanged = [this, id](int position) { OnSlider(id, position, false); };
    }
    for (int id : {ids::DirectionUp, ids::DirectionDown}) {
        // Both buttons are redrawn because checking one unchecks the other; the profile takes the
        // new direction through CollectPageValues.
        w_.FindControl(id)->onClick = [this] {
            for (int button : {ids::DirectionUp, ids::DirectionDown}) {
                if (CControlBase* control = w_.FindControl(button)) {
                    w_.InvalidateRect(control->rect);
                }
            }
            w_.CollectPageValues();
            w_.ScheduleApply(ReportGroup::Main);
        };
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        CControlBase* swatch = w_.FindControl(ids::FirstColourSlot + slot);
        // A click waits to see whether it becomes a double click (which edits the colour).
        swatch->onClick = [this, slot] { w_.SetTimer(ids::TIMER_SLOT_FIRST + slot, 150); };
        swatch->onDoubleClick = [this, slot] {
            w_.KillTimer(ids::TIMER_SLOT_FIRST + slot);
            EditSlotColour(slot);
        };
    }
}

// Speed is shown one-based (position 0 reads "1"); brightness goes through BrightnessText.
// CollectPageValues copies the new position into the profile in either case.
void LightingPage::OnSlider(int id, int position, bool released) {
    if (id == ids::SpeedSlider) {
        SetCaption(Find<CStaticText>(ids::SpeedValue), QString::number(position + 1));
    } else {
        SetCaption(Find<CStaticText>(ids::BrightnessValue), BrightnessText(position));
    }
    w_.CollectPageValues();
    if (released) {
        w_.ScheduleApply(ReportGroup::Main);
    } else {
        w_.MarkDirty(ReportGroup::Main);
    }
}

void LightingPage::Place() {
    // Rows hold offsets, so moving the section header moves every control with it.
    const Point origin = w_.SectionOrigin(ids::LightingHeader);
    for (const ControlRow& row : rows()) {
        if (CControlBase* control = w_.FindControl(row.id)) {
            const Rect r = PlacedRect(row.rect, origin);
            control->SetRect(r.left, r.top, r.right, r.bottom);
        }
    }
}

void LightingPage::ApplyVisibility() {
    // A closed section keeps whatever visibility its controls already had.
    if (!w_.SectionOpen(ids::LightingHeader)) {
        return;
    }
    const LightingModeTraits* mode = w_.Store().mouse->lightingMode(Mode());
    for (const ControlRow& row : rows()) {
        if (CControlBase* control = w_.FindControl(row.id)) {
            control->SetVisible(shownInMode(row.id, mode) ? 1 : 0);
        }
    }
}

void LightingPage::Refresh() {
    const LightingSettings& l = w_.Profile().lighting;
    const int mode = Mode();
    // For a mode the mouse lacks, index 0 keeps the arrays in bounds, but every control shows
    // zero, unselected or the down direction.
    const bool valid = w_.Store().mouse->lightingMode(mode) != nullptr;
    const auto m = static_cast<size_t>(valid ? mode : 0);
    if (auto* box = Find<CComboButton>(ids::LightingModeBox)) {
        box->SetDisplayText(QString::fromStdU16String(l.lighting1Name));
    }
    for (int i = 0; i < kSlots; ++i) {
        if (auto* slot = Find<CColorSelectCheckButton>(ids::FirstColourSlot + i)) {
            slot->swatchColor = valid ? l.lighting1FixedColor[m][static_cast<size_t>(i)] : 0;
            slot->selected = valid && l.lighting1ColorSelected[m][static_cast<size_t>(i)] != 0;
            w_.InvalidateRect(slot->rect);
        }
    }
    ApplyVisibility();
    if (auto* speed = Find<CSliderControl>(ids::SpeedSlider)) {
        speed->SetPosition(valid ? l.lighting1Speed[m] : 0);
        // The caption reads the slider's position after SetPosition, so it shows what the slider
        // holds rather than the stored byte.
        SetCaption(Find<CStaticText>(ids::SpeedValue), QString::number(speed->position + 1));
    }
    if (auto* brightness = Find<CSliderControl>(ids::BrightnessSlider)) {
        brightness->SetPosition(valid ? l.lighting1Brightness[m] : 0);
        SetCaption(Find<CStaticText>(ids::BrightnessValue), BrightnessText(brightness->position));
    }
    const bool up = valid && l.lighting1Direction[m] != 0;
    w_.radioGroup(ids::DirectionUp)
        .Check(Find<CRadioButton>(up ? ids::DirectionUp : ids::DirectionDown));
}

// Colour and selection are absent here because ToggleSlot and EditSlotColour write them directly.
void LightingPage::Collect() {
    const int mode = Mode();
    if (w_.Store().mouse->lightingMode(mode) == nullptr) {
        return; // a mode from a file that the mouse lacks: nothing of it to collect
    }
    LightingSettings& l = w_.Profile().lighting;
    const auto m = static_cast<size_t>(mode);
    if (const auto* speed = Find<CSliderControl>(ids::SpeedSlider)) {
        l.lighting1Speed[m] = static_cast<uint8_t>(speed->position);
    }
    if (const auto* brightness = Find<CSliderControl>(ids::BrightnessSlider)) {
        l.lighting1Brightness[m] = static_cast<uint8_t>(brightness->position);
    }
    const CRadioButton* direction = w_.radioGroup(ids::DirectionUp).checked();
    l.lighting1Direction[m] = direction != nullptr && direction->id == ids::DirectionUp ? 1 : 0;
}

void LightingPage::OpenModeMenu() {
    auto* box = Find<CComboButton>(ids::LightingModeBox);
    if (box == nullptr) {
        return;
    }
    // The flag is cleared again either when a mode is chosen or when the menu closes through
    // CloseBoxMenu.
    box->popupOpen = 1;
    const float s = ui().uiScale;
    w_.OpenMenu(
        ids::SLOT_MAIN_MENU, std::make_unique<CComboLightingPopup>(w_.Texts(), *w_.Store().mouse),
        {box->rect.left, box->rect.bottom, box->rect.left + scaled(300, s),
         box->rect.bottom + scaled(300, s)},
        [this](const MenuResult& chosen) { OnModeChosen(chosen); },
        [this] { CloseBoxMenu(ids::LightingModeBox); });
}

// Name and code are stored together; RefreshPages then shows the new mode's own stored values
// before the apply.
void LightingPage::OnModeChosen(const MenuResult& chosen) {
    if (auto* box = Find<CComboButton>(ids::LightingModeBox)) {
        box->popupOpen = 0;
    }
    w_.ClosePopup(ids::SLOT_MAIN_MENU);
    LightingSettings& l = w_.Profile().lighting;
    l.lighting1Name = chosen.label;
    l.lighting1Mode = {chosen.code.kind, chosen.code.param1, chosen.code.param2};
    w_.RefreshPages();
    w_.ScheduleApply(ReportGroup::Main);
}

// Killing the timer makes each single click toggle only once.
void LightingPage::ToggleSlot(int slotIndex) {
    w_.KillTimer(ids::TIMER_SLOT_FIRST + slotIndex);
    auto* slot = Find<CColorSelectCheckButton>(ids::FirstColourSlot + slotIndex);
    const int mode = Mode();
    const MouseModel& mouse = *w_.Store().mouse;
    if (slot == nullptr || mouse.lightingMode(mode) == nullptr) {
        return;
    }
    LightingSettings& l = w_.Profile().lighting;
    int notice = 0;
    // Clearing needs the rule's consent; when it refuses, the notice text it names is shown and
    // the slot stays selected. An unselected slot is always selected.
    if (slot->selected != 0 && MayClearLightingSlot(l, mode, slotIndex, &notice, mouse)) {
        slot->selected = 0;
    } else {
        if (slot->selected != 0) {
            w_.ShowNotice(w_.Text(notice));
        }
        slot->selected = 1;
    }
    l.lighting1ColorSelected[static_cast<size_t>(mode)][static_cast<size_t>(slotIndex)] =
        static_cast<uint8_t>(slot->selected);
    w_.InvalidateRect(slot->rect);
    w_.ScheduleApply(ReportGroup::Main);
}

void LightingPage::EditSlotColour(int slotIndex) {
    const int mode = Mode();
    if (w_.Store().mouse->lightingMode(mode) == nullptr) {
        return;
    }
    COLORREF& colour = w_.Profile().lighting.lighting1FixedColor[static_cast<size_t>(mode)]
                                                                [static_cast<size_t>(slotIndex)];
    // The palette opens on the slot's current colour; a cancel changes nothing and sends nothing.
    CColorPaletteDlg palette(&w_, w_.Texts(), colour);
    const std::optional<COLORREF> picked = palette.Ask();
    if (!picked) {
        return;
    }
    colour = *picked;
    if (auto* slot = Find<CColorSelectCheckButton>(ids::FirstColourSlot + slotIndex)) {
        slot->swatchColor =
            w_.Profile().lighting.lighting1FixedColor[static_cast<size_t>(mode)]
                                                     [static_cast<size_t>(slotIndex)];
        w_.InvalidateRect(slot->rect);
    }
    w_.ScheduleApply(ReportGroup::Main);
}

// True only for the slot timers, so the caller handles every other timer id.
bool LightingPage::OnTimer(int id) {
    if (id >= ids::TIMER_SLOT_FIRST && id < ids::TIMER_SLOT_FIRST + kSlots) {
        ToggleSlot(id - ids::TIMER_SLOT_FIRST);
        return true;
    }
    return false;
}

} // namespace varlo
