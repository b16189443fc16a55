/*
 * Builds and drives the performance sections: pointer, wheel and double-click settings, the
 * polling-rate dial and menu, lift-off height, key debounce and the battery gauge. Controls come
 * from static row tables placed at section origins, and CreateControls wires their click and
 * change callbacks. Place moves the pointer, polling and lift-off controls to their section
 * origins on every paint. Refresh writes the active profile into the controls and Collect reads
 * them back. A change reaches the mouse through ScheduleApply on a click or release, or MarkDirty
 * while a slider is dragged.
 */
#include "mainwindow/PerformancePage.h"

#include "desktop/BatteryBand.h"
#include "mainwindow/MenuPopups.h"
#include "mainwindow/SectionLayout.h"
#include "mainwindow/WindowIds.h"
#include "platform/SystemMouseSettings.h"
#include "platform/UiGlobals.h"
#include "settings/ReportRates.h"
#include "settings/TextNames.h"
#include "settings/ValueRules.h"
#include "ui/CCheckButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"
#include "ui/ControlTable.h"

namespace varlo {

namespace {
// The rate buttons by the profile's rate index.
constexpr int kRateIds[] = {ids::Rate125, ids::Rate250, ids::Rate500, ids::Rate1000};

// Returns the id of the group's checked button, or 0 when none is checked; each caller then falls
// to its other case.
int checkedId(const RadioGroup& group) {
    return group.checked() != nullptr ? group.checked()->id : 0;
}

constexpr SkinImages kRadio = {"radio_nr.png", "radio_ov.png", "radio_dn.png"};
constexpr SliderThumb kThumb{"Slider_Circle.png", 6, 7};

// Section tables, relative to the section's origin.
const std::vector<ControlRow>& pointerRows() {
    // The lambda runs once, on the first call. The same vector feeds both CreateControls and
    // Place, so the ids and rects used for creation and for later placement cannot drift apart.
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> r;
        // A click on this button opens the system's mouse settings (see CreateControls).
        r.push_back(ImageButtonRow(ids::MouseSettingsButton, {20, 30, 235, 75}, 260,
                                   {"button4_nr.png", "button4_nr.png"}));
        r.push_back(TextRow(3133, {20, 7, 220, 25}, 130, DT_LEFT, false));
        r.push_back(ImageRow(3139, {20, 36, 205, 39}, "Slider_bar2.png", false));
        r.push_back(SliderRow(ids::PointerSpeedSlider, {20, 31, 205, 44}, 11, kThumb, false));
        r.push_back(TextRow(3130, {215, 29, 246, 46}, -1, DT_LEFT, false));
        r.push_back(TextRow(3134, {36, 54, 236, 72}, 131, DT_LEFT, false));
        r.push_back(CheckRow(ids::AccelerationCheck, {20, 57, 31, 68},
                             {"check_nr.png", "check_ov.png", "check_dn.png"}, false));
        r.push_back(TextRow(3135, {20, 90, 220, 108}, 132, DT_LEFT, false));
        r.push_back(TextRow(3137, {40, 119, 240, 137}, 133, DT_LEFT, false));
        // Both scroll radios name ScrollByLines as their group, which is why Refresh and Collect
        // look the group up by ids::ScrollByLines.
        r.push_back(
            RadioRow(ids::ScrollByLines, ids::ScrollByLines, {18, 121, 33, 136}, kRadio, false));
        r.push_back(TextRow(3136, {40, 166, 240, 184}, 134, DT_LEFT, false));
        r.push_back(
            RadioRow(ids::ScrollByPages, ids::ScrollByLines, {18, 168, 33, 183}, kRadio, false));
        r.push_back(ImageRow(3140, {20, 150, 205, 153}, "Slider_bar2.png", false));
        r.push_back(SliderRow(ids::WheelSpeedSlider, {20, 145, 205, 158}, 10, kThumb, false));
        r.push_back(TextRow(3131, {215, 143, 246, 160}, -1, DT_LEFT, false));
        r.push_back(TextRow(3138, {20, 200, 220, 218}, 135, DT_LEFT, false));
        r.push_back(ImageRow(3141, {20, 234, 205, 237}, "Slider_bar2.png", false));
        r.push_back(SliderRow(ids::DoubleClickSlider, {20, 229, 205, 242}, 11, kThumb, false));
        r.push_back(TextRow(3132, {215, 225, 246, 242}, -1, DT_LEFT, false));
        return r;
    }();
    return rows;
}

const std::vector<ControlRow>& pollingRows() {
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> r;
        // All four rate buttons share the Rate125 group and form a 2x2 dial: 125 top-left, 1000
        // top-right, 500 bottom-right, 250 bottom-left.
        r.push_back(RadioRow(ids::Rate125, ids::Rate125, {59, 20, 131, 92},
                             {"125hz_nr.png", "125hz_dn.png", "125hz_dn.png"}));
        r.push_back(RadioRow(ids::Rate1000, ids::Rate125, {131, 20, 203, 92},
                             {"1000hz_nr.png", "1000hz_dn.png", "1000hz_dn.png"}));
        r.push_back(RadioRow(ids::Rate500, ids::Rate125, {131, 92, 203, 164},
                             {"500hz_nr.png", "500hz_dn.png", "500hz_dn.png"}));
        r.push_back(RadioRow(ids::Rate250, ids::Rate125, {59, 92, 131, 164},
                             {"250hz_nr.png", "250hz_dn.png", "250hz_dn.png"}));
        // The four rate captions share one rect in the dial's centre, with texts 261 to 264.
        // Refresh shows only the one for the current rate index.
        for (int i = 0; i < 4; ++i) {
            r.push_back(TextRow(ids::FirstRateCaption + i, {88, 83, 173, 101}, 261 + i, DT_CENTER));
        }
        r.push_back(ComboRow(ids::PollingBox, {40, 130, 229, 151},
                             {"combo2_nr.png", "combo2_ov.png"}, false));
        return r;
    }();
    return rows;
}

const std::vector<ControlRow>& liftOffRows() {
    static const std::vector<ControlRow> rows = {
        RadioRow(ids::LiftOff1, ids::LiftOff1, {80, 27, 95, 42}, kRadio),
        TextRow(3520, {64, 47, 111, 65}, 270, DT_CENTER),
        RadioRow(ids::LiftOff2, ids::LiftOff1, {160, 27, 175, 42}, kRadio),
        TextRow(3521, {144, 47, 191, 65}, 271, DT_CENTER),
    };
    return rows;
}

const std::vector<ControlRow>& debounceRows() {
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> r;
        r.push_back(ImageRow(ids::DebounceTrack, {20, 37, 205, 40}, "Slider_bar.png"));
        r.push_back(SliderRow(ids::DebounceSlider, {20, 32, 205, 45}, 16, kThumb));
        ControlRow value = TextRow(ids::DebounceValue, {215, 30, 255, 47}, -1);
        // This is only the caption at creation; Refresh overwrites it with position times 2 ms. 12
        // ms is also what Collect stores when the slider does not exist.
        value.literal = u"12ms";
        r.push_back(value);
        return r;
    }();
    return rows;
}

// Sets each row's control to its table rect shifted by the origin. A row whose id finds no control
// is skipped.
void place(PageHost& window, const std::vector<ControlRow>& rows, Point origin) {
    for (const ControlRow& row : rows) {
        if (CControlBase* control = window.FindControl(row.id)) {
            const Rect r = PlacedRect(row.rect, origin);
            control->SetRect(r.left, r.top, r.right, r.bottom);
        }
    }
}

// Clamps in 64 bits before narrowing, so a stored number outside int range cannot wrap before the
// range check. For example, 15 with 0..10 gives 10.
int clampTo(int64_t value, int low, int high) {
    return static_cast<int>(std::clamp<int64_t>(value, low, high));
}
} // namespace

// These rects are absolute rather than section-relative, and Place never moves them.
void PerformancePage::CreateBatteryDisplay() {
    ControlRow gauge;
    gauge.id = ids::BatteryGauge;
    gauge.kind = ControlKind::Battery;
    gauge.rect = {80, 438, 110, 499};
    gauge.images = {"battery_full.png", "battery_empty.png", "battery_charging.png",
                    "battery_lighting.png"};
    // The cast relies on CreateControl making a CBattery for ControlKind::Battery. A null result
    // skips setting the half and low band images.
    if (auto* battery = static_cast<CBattery*>(CreateControl(w_, 0, gauge, w_.Texts()))) {
        battery->SetBandImages(QStringLiteral("battery_half.png"),
                               QStringLiteral("battery_low.png"));
    }
    ControlRow percent = TextRow(ids::BatteryText, {115, 439, 155, 457}, -1);
    percent.literal = u"100%";
    percent.fontHeight = 16;
    CreateControl(w_, 0, percent, w_.Texts());
    const char* dots[] = {"battery_green.png", "battery_orange.png", "battery_red.png"};
    const int dotTops[] = {446, 467, 489};
    const int textTops[] = {444, 465, 487};
    // There are three legend lines: green, orange and red dots beside texts 16, 17 and 18, each
    // line roughly 21 pixels below the previous one.
    for (int i = 0; i < 3; ++i) {
        CreateControl(
            w_, 0, ImageRow(ids::BatteryLegendDot, {165, dotTops[i], 173, dotTops[i] + 8}, dots[i]),
            w_.Texts());
        CreateControl(
            w_, 0,
            TextRow(ids::BatteryLegendText, {180, textTops[i], 320, textTops[i] + 18}, 16 + i),
            w_.Texts());
    }
}

void PerformancePage::CreateControls() {
    // These origins apply only at creation. Place later moves the pointer, polling and lift-off
    // controls, while the debounce controls stay where they are created here.
    varlo::CreateControls(w_, 3, pointerRows(), w_.Texts(), {kSectionLeft, 162});
    varlo::CreateControls(w_, 4, pollingRows(), w_.Texts(), {kSectionLeft, 132});
    varlo::CreateControls(w_, 5, liftOffRows(), w_.Texts(), {kSectionLeft, 162});
    varlo::CreateControls(w_, 6, debounceRows(), w_.Texts(), {kSectionLeft, 162});
    // FindControl is dereferenced directly, so every id given to this helper must have been
    // created by the tables above.
    const auto onClick = [this](int id, std::function<void()> call) {
        w_.FindControl(id)->onClick = std::move(call);
    };
    onClick(ids::PollingBox, [this] { OpenPollingMenu(); });
    for (int id : kRateIds) {
        onClick(id, [this] { PollingFromDial(); });
    }
    for (int id : {ids::LiftOff1, ids::LiftOff2}) {
        // Lift-off is collected into the profile first and then sent with the Main group.
        onClick(id, [this] {
            w_.Invalidate();
            w_.CollectPageValues();
            w_.ScheduleApply(ReportGroup::Main);
        });
    }
    onClick(ids::MouseSettingsButton, [this] {
        QString tried;
        // A set openMouseSettings replaces the platform call. `tried` receives what was attempted
        // and is appended to the notice when opening fails.
        const bool opened =
            openMouseSettings ? openMouseSettings(&tried) : OpenSystemMouseSettings(&tried);
        if (!opened) {
            w_.ShowNotice(w_.Text(texts::MouseSettingsProgramMissing) + tried);
        }
    });
    onClick(ids::AccelerationCheck, [this] {
        w_.ScheduleApply(ReportGroup::PcSettings);
        w_.CollectPageValues();
    });
    for (int id : {ids::ScrollByLines, ids::ScrollByPages}) {
        // Scrolling by pages disables the wheel-speed slider, the same rule Refresh applies from
        // the profile.
        onClick(id, [this, id] {
            w_.Invalidate();
            w_.CollectPageValues();
            if (auto* wheel = Find<CSliderControl>(ids::WheelSpeedSlider)) {
                wheel->disabled = id == ids::ScrollByPages ? 1 : 0;
            }
            w_.ScheduleApply(ReportGroup::PcSettings);
        });
    }
    for (int id : {ids::DebounceSlider, ids::WheelSpeedSlider, ids::PointerSpeedSlider,
                   ids::DoubleClickSlider}) {
        CControlBase* slider = w_.FindControl(id);
        // A release arrives as onClick and sends now; a drag arrives as onChanged and only marks
        // the group. If the slider cannot be found on release, debounce falls back to position 6
        // (12 ms) and the others to 0.
        slider->onClick = [this, id] {
            const auto* control = Find<CSliderControl>(id);
            OnSlider(id,
                     control != nullptr          ? control->position
                     : id == ids::DebounceSlider ? 6
                                                 : 0,
                     true);
        };
        slider->onChanged = [this, id](int position) { OnSlider(id, position, false); };
    }
}

// The debounce caption is position times 2 plus "ms", so position 6 reads "12ms", and debounce
// belongs to the Main group. The other sliders show their raw position in text 3131 (wheel), 3130
// (pointer) or 3132 (double-click) and belong to PcSettings.
void PerformancePage::OnSlider(int id, int position, bool released) {
    ReportGroup group = ReportGroup::PcSettings;
    if (id == ids::DebounceSlider) {
        SliderText(ids::DebounceValue, position, QStringLiteral("ms"), 2, 0);
        group = ReportGroup::Main;
    } else {
        const int valueText = id == ids::WheelSpeedSlider     ? 3131
                              : id == ids::PointerSpeedSlider ? 3130
                                                              : 3132;
        SliderText(valueText, position);
    }
    // Collecting before sending or marking means the profile already holds the new position when
    // the group goes out.
    w_.CollectPageValues();
    if (released) {
        w_.ScheduleApply(group);
    } else {
        w_.MarkDirty(group);
    }
}

void PerformancePage::Place() {
    place(w_, pointerRows(), w_.SectionOrigin(ids::PointerHeader));
    place(w_, pollingRows(), w_.SectionOrigin(ids::PollingHeader));
    // The lift-off controls are placed only while the table offers that section.
    if (w_.Table().liftOffSectionAvailable != 0) {
        place(w_, liftOffRows(), w_.SectionOrigin(ids::LiftOffHeader));
    }
}

// The caption is position times factor plus offset, followed by the suffix. For example, 6 with
// "ms", 2 and 0 gives "12ms".
void PerformancePage::SliderText(int valueId, int position, const QString& suffix, int factor,
                                 int offset) {
    SetCaption(Find<CStaticText>(valueId), QString::number(position * factor + offset) + suffix);
}

void PerformancePage::Refresh() {
    const ProfileRecord& p = w_.Profile();
    // Polling rate.
    const int rate = p.pollingRate[0];
    // Rate indices 0 to 2 check their own button. Any other index, negative or above 2, checks the
    // 1000 button (kRateIds[3]).
    w_.radioGroup(ids::Rate125)
        .Check(Find<CRadioButton>(kRateIds[rate >= 0 && rate <= 2 ? rate : 3]));
    // A rate above 3 still shows caption 3. A negative rate shows no caption, because no i
    // matches.
    const int caption = std::min(rate, 3);
    for (int i = 0; i < 4; ++i) {
        if (CControlBase* text = w_.FindControl(ids::FirstRateCaption + i)) {
            text->SetShown(i == caption ? 1 : 0);
        }
    }
    if (auto* box = Find<CComboButton>(ids::PollingBox)) {
        box->SetDisplayText(QString::fromStdU16String(p.pollingRateName));
    }
    // Lift-off.
    const bool low = p.settingValue(PS_LiftDetectionHeight) == u"1";
    w_.radioGroup(ids::LiftOff1).Check(Find<CRadioButton>(low ? ids::LiftOff1 : ids::LiftOff2));
    // Debounce.
    if (auto* debounce = Find<CSliderControl>(ids::DebounceSlider)) {
        // The stored debounce is halved to get slider steps of 2 ms: 12 gives position 6, and an
        // odd value such as 13 also gives 6 through integer division.
        debounce->SetPosition(SentSetting(p, PS_KeyDebounce) / 2);
        SliderText(ids::DebounceValue, debounce->position, QStringLiteral("ms"), 2, 0);
    }
    // Windows pointer values (kept with the profile only).
    const bool pages = p.settingValue(PS_ScrollWheelPageEnable) == u"1";
    w_.radioGroup(ids::ScrollByLines)
        .Check(Find<CRadioButton>(pages ? ids::ScrollByPages : ids::ScrollByLines));
    const std::pair<int, int> sliders[] = {{ids::WheelSpeedSlider, PS_ScrollWheelSpeed},
                                           {ids::PointerSpeedSlider, PS_PointerSpeed},
                                           {ids::DoubleClickSlider, PS_DoubleClickSpeed}};
    const int valueTexts[] = {3131, 3130, 3132};
    for (size_t i = 0; i < 3; ++i) {
        if (auto* slider = Find<CSliderControl>(sliders[i].first)) {
            // Stored numbers outside 0..10 are clamped, so for example -3 puts the slider at 0.
            slider->SetPosition(clampTo(p.settingNumber(sliders[i].second), 0, 10));
            SliderText(valueTexts[i], slider->position);
            if (sliders[i].first == ids::WheelSpeedSlider) {
                slider->disabled = pages ? 1 : 0;
            }
        }
    }
    if (auto* acceleration = Find<CCheckButton>(ids::AccelerationCheck)) {
        acceleration->checked = p.settingValue(PS_AccelerationEnable) == u"1" ? 1 : 0;
    }
}

void PerformancePage::Collect() {
    ProfileRecord& p = w_.Profile();
    // When no scroll radio is checked, the id is 0, which is not ScrollByPages, so scrolling by
    // lines is stored.
    p.setScrollWheelPageEnable(checkedId(w_.radioGroup(ids::ScrollByLines)) == ids::ScrollByPages);
    // A missing slider leaves the previous value in the chain. The tilt speed has no slider of
    // its own: it takes the wheel's, as the files have always held it.
    int position = static_cast<int>(p.settingNumber(PS_ScrollWheelSpeed));
    const std::pair<int, int> chain[] = {{ids::WheelSpeedSlider, PS_ScrollWheelSpeed},
                                         {ids::WheelSpeedSlider, PS_TiltSpeed},
                                         {ids::PointerSpeedSlider, PS_PointerSpeed},
                                         {ids::DoubleClickSlider, PS_DoubleClickSpeed}};
    // Example: with the wheel slider at 7, both wheel speed and tilt speed become 7. If the
    // pointer slider were missing, pointer speed would become 7 as well.
    for (const auto& [id, setting] : chain) {
        if (const auto* slider = Find<CSliderControl>(id)) {
            position = slider->position;
        }
        p.setSettingNumber(setting, position);
    }
    if (const auto* acceleration = Find<CCheckButton>(ids::AccelerationCheck)) {
        p.setAccelerationEnable(acceleration->checked != 0);
    }
    // When neither lift-off radio is checked, the id is 0 and height 2 is stored.
    p.setLiftDetectionHeight(checkedId(w_.radioGroup(ids::LiftOff1)) == ids::LiftOff1 ? 1 : 2);
    const auto* debounce = Find<CSliderControl>(ids::DebounceSlider);
    // The slider position is stored as milliseconds: position 6 gives 12. A missing slider stores
    // 12.
    p.setKeyDebounce(debounce != nullptr ? debounce->position * 2 : 12);
}

void PerformancePage::PollingFromDial() {
    const int checked = checkedId(w_.radioGroup(ids::Rate125));
    const auto* at = std::find(std::begin(kRateIds), std::end(kRateIds), checked);
    // The checked button's place in kRateIds is the rate index. With none checked, index 3 (1000)
    // is used.
    const int index = at == std::end(kRateIds) ? 3 : static_cast<int>(at - std::begin(kRateIds));
    ProfileRecord& p = w_.Profile();
    // The dial clears the other two rate bytes and takes the name from the rate table.
    // RefreshPages then rewrites the box text and the captions from the profile.
    p.pollingRate = {static_cast<uint8_t>(index), 0, 0};
    p.pollingRateName = ReportRateAt(index).dialName;
    w_.ScheduleApply(ReportGroup::Main);
    w_.RefreshPages();
}

void PerformancePage::OpenPollingMenu() {
    auto* box = Find<CComboButton>(ids::PollingBox);
    if (box == nullptr) {
        return;
    }
    // The box stays lit until OnRateChosen or CloseBoxMenu clears popupOpen.
    box->popupOpen = 1;
    const float s = ui().uiScale;
    // The menu opens under the box's bottom-left corner, 300 by 300 units scaled by uiScale. Its
    // choice goes to OnRateChosen and its loss of activation to CloseBoxMenu.
    w_.OpenMenu(
        ids::SLOT_MAIN_MENU,
        std::make_unique<CComboPollingRatePopup>(w_.Texts(), *w_.Store().mouse),
        {box->rect.left, box->rect.bottom, box->rect.left + scaled(300, s),
         box->rect.bottom + scaled(300, s)},
        [this](const MenuResult& chosen) { OnRateChosen(chosen); },
        [this] { CloseBoxMenu(ids::PollingBox); });
}

void PerformancePage::OnRateChosen(const MenuResult& chosen) {
    auto* box = Find<CComboButton>(ids::PollingBox);
    if (box != nullptr) {
        box->popupOpen = 0;
    }
    w_.ClosePopup(ids::SLOT_MAIN_MENU);
    if (box != nullptr) {
        box->SetDisplayText(QString::fromStdU16String(chosen.label));
    }
    ProfileRecord& p = w_.Profile();
    p.pollingRateName = chosen.label;
    // The menu's code is copied straight into the three rate bytes. Unlike the dial, no
    // RefreshPages is called, so the dial buttons and captions keep their state until the next
    // refresh.
    p.pollingRate = {chosen.code.kind, chosen.code.param1, chosen.code.param2};
    // Sent like a choice on the dial (the box's menu left this open).
    w_.ScheduleApply(ReportGroup::Main);
}

bool PerformancePage::ShowBattery(int level, int chargeState, int animationStep) {
    // A level above 100 is shown as 0.
    if (level > 100) {
        level = 0;
    }
    // Called every second: only a change the gauge shows repaints (the animation step shows
    // only while charging), so an idle window does not talk to the display.
    const BatteryShown shown{level, chargeState, chargeState == 1 ? animationStep : 0};
    // Returns false when nothing visible would change, and true after updating and repainting.
    if (shown == batteryShown_) {
        return false;
    }
    batteryShown_ = shown;
    if (auto* gauge = Find<CBattery>(ids::BatteryGauge)) {
        // chargeLevel receives the animation step, not the percentage.
        gauge->chargeLevel = animationStep;
        gauge->batteryPercent = static_cast<uint8_t>(level);
        gauge->batteryMode = chargeState;
        // The legend's colour for the level (green full, orange half, red low).
        gauge->fillBand = static_cast<int>(BatteryBandOf(level));
        w_.InvalidateRect(gauge->rect);
    }
    if (auto* text = Find<CStaticText>(ids::BatteryText)) {
        SetCaption(text, QStringLiteral("%1%").arg(level));
        // The percentage text is hidden while charging (chargeState 1) and shown otherwise.
        text->SetVisible(chargeState == 1 ? 0 : 1);
        w_.InvalidateRect(text->rect);
    }
    return true;
}

} // namespace varlo
