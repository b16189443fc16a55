// Settings to the mouse: which report groups differ, the reports they make with the mouse's
// pacing between them, the macro upload, and the factory reset.
#include "device/DeviceLink.h"

#include "settings/ReportRates.h"

namespace varlo {

namespace {
// The mouse needs this pause after each stored report before it takes the next.
constexpr int64_t kPacingMs = 60;
} // namespace

void DeviceLink::ScheduleApply(ReportGroup group) {
    MarkDirty(group);
    services_.listener.startApplyTimer();
}

void DeviceLink::ScheduleWholeProfile() {
    for (ReportGroup group :
         {ReportGroup::Buttons, ReportGroup::Main, ReportGroup::Power, ReportGroup::MotionWake}) {
        MarkDirty(group);
    }
    services_.listener.startApplyTimer();
}

void DeviceLink::MarkDirty(ReportGroup group) {
    switch (group) {
    case ReportGroup::Buttons:
        dirty_.buttonsDirty = true;
        break;
    case ReportGroup::Main:
        dirty_.mainDirty = true;
        break;
    case ReportGroup::Power:
        dirty_.powerDirty = true;
        break;
    case ReportGroup::MotionWake:
        dirty_.motionWakeDirty = true;
        break;
    case ReportGroup::PcSettings:
        dirty_.pcSettingsDirty = true;
        break;
    }
}

void DeviceLink::queueReport(std::vector<WireStep>& steps, const Report& report) {
    steps.push_back(WireStep::send(report, preferredHandle()));
    sentSomething_ = true;
    steps.push_back(WireStep::wait(kPacingMs));
}

void DeviceLink::SendButtonReports(std::vector<WireStep>& steps) {
    if (!anyHandle()) {
        return;
    }
    GroupImage& group = images_.buttons;
    BuildButtonsImage(services_.store.activeProfile(), group.pending);
    std::array<bool, BUTTON_COUNT> changed{};
    for (size_t slot = 0; slot < BUTTON_COUNT; ++slot) {
        changed[slot] = forgetImage_ || group.differs(2 + 3 * slot, 4 + 3 * slot);
    }
    group.commit();
    for (size_t slot = 0; slot < BUTTON_COUNT; ++slot) {
        if (changed[slot]) {
            const size_t at = 2 + 3 * slot;
            steps.push_back(
                WireStep::send(makeFrame(CMD_BUTTON, 0x01,
                                         {static_cast<uint8_t>(slot), group.pending[at],
                                          group.pending[at + 1], group.pending[at + 2]}),
                               preferredHandle()));
            sentSomething_ = true;
        }
        steps.push_back(WireStep::wait(kPacingMs));
    }
}

void DeviceLink::SendMainReports(std::vector<WireStep>& steps) {
    if (!anyHandle()) {
        return;
    }
    const ProfileRecord& profile = services_.store.activeProfile();
    auto compare = [this](GroupImage& group, size_t last) {
        const bool changed = forgetImage_ || group.differs(0, last);
        group.commit();
        return changed;
    };
    BuildPollingImage(profile, images_.polling.pending);
    const bool polling = compare(images_.polling, 0);
    BuildLiftOffImage(profile, images_.liftOff.pending);
    const bool liftOff = compare(images_.liftOff, 0);
    BuildDebounceImage(profile, images_.debounce.pending);
    const bool debounce = compare(images_.debounce, 0);
    BuildDpiImage(profile, services_.dpiTable, images_.dpi.pending);
    const bool dpi = compare(images_.dpi, 16);
    BuildDpiColoursImage(profile, images_.dpiColours.pending);
    const bool colours = compare(images_.dpiColours, 23);
    BuildLightingImage(profile, images_.lighting.pending);
    const bool lighting = compare(images_.lighting, images_.lighting.pending[0]);

    const ImageBytes& image = images_.dpi.lastSent;
    if (dpi) {
        queueReport(steps, makeFrame(CMD_DPI, 0x01, 18, image.data(), 18));
    }
    if (colours) {
        queueReport(steps,
                    makeFrame(CMD_DPI_COLOURS, 0x01, 24, images_.dpiColours.lastSent.data(), 24));
    }
    if (polling) {
        queueReport(steps, makeFrame(CMD_REPORT_RATE, 0x01, {images_.polling.lastSent[0]}));
    }
    if (liftOff) {
        queueReport(steps, makeFrame(CMD_LIFT_OFF, 0x01, {images_.liftOff.lastSent[0], 0x00}));
    }
    if (debounce) {
        queueReport(steps, makeFrame(CMD_DEBOUNCE, 0x01, {images_.debounce.lastSent[0]}));
    }
    if (lighting) {
        const ImageBytes& light = images_.lighting.lastSent;
        // Byte 6 on carries the image from its length byte on.
        Report report = makeFrame(CMD_LIGHTING, 0x01, light[0], light.data() + 1, 24);
        queueReport(steps, report);
    }
}

void DeviceLink::SendPowerReport(std::vector<WireStep>& steps) {
    if (!anyHandle()) {
        return;
    }
    BuildPowerImage(services_.store.activeProfile(), images_.power.pending);
    const bool changed = forgetImage_ || images_.power.differs(0, 1);
    images_.power.commit();
    if (changed) {
        queueReport(steps, makeFrame(CMD_POWER, 0x01,
                                     {images_.power.lastSent[0], images_.power.lastSent[1]}));
    }
}

void DeviceLink::SendMotionWakeReport(std::vector<WireStep>& steps) {
    if (!anyHandle()) {
        return;
    }
    BuildMotionWakeImage(services_.store.activeProfile(), images_.motionWake.pending);
    const bool changed = forgetImage_ || images_.motionWake.differs(0, 0);
    images_.motionWake.commit();
    if (changed) {
        queueReport(steps, makeFrame(CMD_MOTION_WAKE, 0x01, {images_.motionWake.lastSent[0]}));
    }
}

void DeviceLink::UploadMacros(bool send, std::vector<WireStep>& steps) {
    const ProfileRecord& profile = services_.store.activeProfile();
    for (const ButtonAssignment& button : profile.buttons) {
        if (button.code.kind != function_kind::Macro) {
            continue;
        }
        const int slot = button.code.param1 & 0x0F;
        ImageBytes staging{};
        BuildMacroStaging(button.macro, slot, staging);
        ImageBytes& image = macroSlotImage_[static_cast<size_t>(slot)];
        const bool changed =
            forgetImage_ ||
            !std::equal(staging.begin(), staging.begin() + MACRO_STAGING_COMPARED, image.begin());
        image = staging;
        if (send && changed) {
            for (const Report& report : MacroChunkReports(image, slot)) {
                steps.push_back(WireStep::send(report, preferredHandle()));
                if (anyHandle()) {
                    sentSomething_ = true;
                }
                steps.push_back(WireStep::wait(kPacingMs));
            }
        }
        steps.push_back(WireStep::wait(kPacingMs));
    }
}

void DeviceLink::ApplyToDevice() {
    // A status read in flight may report another sensor, which resets the DPI settings: the
    // apply waits for it, so that what it sends is what the mouse must hold afterwards.
    if (statusPending_ > 0) {
        applyDeferred_ = true;
        return;
    }
    sentSomething_ = false;
    ResolveMacroSlots(services_.store.activeProfile(), services_.library, slotTable_,
                      refreshMacroCopies_, services_.store.texts, &services_.store.notices);
    refreshMacroCopies_ = false;
    std::vector<WireStep> steps;
    if (forgetImage_ && anyHandle()) {
        dirty_.buttonsDirty = dirty_.mainDirty = dirty_.powerDirty = dirty_.motionWakeDirty = true;
    }
    if (dirty_.buttonsDirty) {
        SendButtonReports(steps);
    }
    if (dirty_.mainDirty) {
        SendMainReports(steps);
    }
    if (dirty_.powerDirty) {
        SendPowerReport(steps);
    }
    if (dirty_.motionWakeDirty) {
        SendMotionWakeReport(steps);
    }
    dirty_.clear();
    UploadMacros(true, steps);
    if (anyHandle()) {
        forgetImage_ = false; // kept until a mouse is there to receive everything
    }
    worker_.submit(std::move(steps));
    if (sentSomething_ && !suppressProgress_) {
        watchdogCount_ = 0;
        services_.listener.showProgress();
    }
    suppressProgress_ = false;
    savePending_ = true;
    services_.listener.startSaveTimer();
    services_.listener.refreshPages();
}

void DeviceLink::PrepareDeviceImage() {
    SetAllImages(images_, services_.store.activeProfile(), services_.dpiTable);
    ResolveMacroSlots(services_.store.activeProfile(), services_.library, slotTable_,
                      refreshMacroCopies_, services_.store.texts, &services_.store.notices);
    refreshMacroCopies_ = false;
    std::vector<WireStep> steps;
    UploadMacros(false, steps);
    worker_.submit(std::move(steps));
}

void DeviceLink::ForgetDeviceImage() {
    forgetImage_ = true;
}

void DeviceLink::OnSendFailed(int error) {
    ++refusedReports_;
    lastRefusalError_ = error;
    services_.listener.reportRefused();
    // The mouse may hold anything now; the next apply (a change, a scan) sends it all again
    // instead of trusting an image it never received.
    forgetImage_ = true;
    dirty_.buttonsDirty = true;
    dirty_.mainDirty = true;
    dirty_.powerDirty = true;
    dirty_.motionWakeDirty = true;
}

void DeviceLink::SendFactoryReset() {
    worker_.submit({WireStep::send(makeFrame(CMD_FACTORY_RESET, 0x01, {0xFF}), preferredHandle())});
}

SaveResult DeviceLink::FactoryReset() {
    SendFactoryReset();
    SettingsStore& store = services_.store;
    const int index = store.activeProfileIndex();
    const std::u16string name = store.activeProfile().settingValue(PS_ProfileName);
    store.ResetProfileToDefaults(index);
    store.activeProfile().setProfileName(name);
    // The mouse holds its defaults now; a version of the files that another program wrote
    // meanwhile and the save reads back is sent from there as a change.
    PrepareDeviceImage();
    SaveResult saved = services_.listener.saveNow();
    services_.listener.refreshPages();
    watchdogCount_ = 0;
    services_.listener.showProgress();
    return saved;
}

} // namespace varlo
