// Settings to the mouse: every report of the active profile whose bytes the mouse does not hold
// (as far as it said so) goes out, in the protocol's order; the worker paces only those. Also
// the macro upload, the library's macros followed by every profile, and the factory reset.
#include "device/DeviceLink.h"

#include <algorithm>

#include "device/ProfilePicture.h"
#include "settings/ButtonMacros.h"
#include "settings/ReportRates.h"

namespace varlo {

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

void DeviceLink::SendIfDiffers(std::vector<WireStep>& steps, size_t entry, HeldBytes bytes,
                               const Report& report) {
    const HeldBytes* expected = picture_.expected(entry);
    if (expected != nullptr && *expected == bytes) {
        return;
    }
    const uint32_t tag = picture_.Sending(entry, std::move(bytes));
    steps.push_back(WireStep::send(report, preferredHandle(), tag));
    sentSomething_ = true;
}

namespace {
HeldBytes leading(const ImageBytes& image, size_t count) {
    return HeldBytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(count));
}
} // namespace

void DeviceLink::SendButtonReports(std::vector<WireStep>& steps) {
    ImageBytes image{};
    const MouseModel& mouse = *services_.store.mouse;
    BuildButtonsImage(services_.store.activeProfile(), image, mouse);
    for (int slot = 0; slot < std::min(mouse.buttonCount(), BUTTON_COUNT); ++slot) {
        const size_t at = 2 + 3 * static_cast<size_t>(slot);
        const HeldBytes code{image[at], image[at + 1], image[at + 2]};
        SendIfDiffers(
            steps, MousePicture::ButtonEntry(slot), code,
            makeFrame(CMD_BUTTON, 0x01, {static_cast<uint8_t>(slot), code[0], code[1], code[2]}));
    }
}

void DeviceLink::SendMainReports(std::vector<WireStep>& steps) {
    const ProfileRecord& profile = services_.store.activeProfile();
    ImageBytes image{};
    BuildDpiImage(profile, services_.dpiTable, image);
    SendIfDiffers(steps, MousePicture::Dpi, leading(image, 18),
                  makeFrame(CMD_DPI, 0x01, 18, image.data(), 18));
    BuildDpiColoursImage(profile, image);
    SendIfDiffers(steps, MousePicture::DpiColours, leading(image, 24),
                  makeFrame(CMD_DPI_COLOURS, 0x01, 24, image.data(), 24));
    BuildPollingImage(profile, image, *services_.store.mouse);
    SendIfDiffers(steps, MousePicture::Rate, leading(image, 1),
                  makeFrame(CMD_REPORT_RATE, 0x01, {image[0]}));
    BuildLiftOffImage(profile, image);
    SendIfDiffers(steps, MousePicture::LiftOff, leading(image, 1),
                  makeFrame(CMD_LIFT_OFF, 0x01, {image[0], 0x00}));
    BuildDebounceImage(profile, image);
    SendIfDiffers(steps, MousePicture::Debounce, leading(image, 1),
                  makeFrame(CMD_DEBOUNCE, 0x01, {image[0]}));
    BuildLightingImage(profile, image, *services_.store.mouse);
    // Byte 6 on carries the image from its length byte on.
    SendIfDiffers(steps, MousePicture::Lighting, leading(image, 1 + size_t{image[0]}),
                  makeFrame(CMD_LIGHTING, 0x01, image[0], image.data() + 1, 24));
}

void DeviceLink::SendPowerReport(std::vector<WireStep>& steps) {
    ImageBytes image{};
    BuildPowerImage(services_.store.activeProfile(), image);
    SendIfDiffers(steps, MousePicture::Power, leading(image, 2),
                  makeFrame(CMD_POWER, 0x01, {image[0], image[1]}));
}

void DeviceLink::SendMotionWakeReport(std::vector<WireStep>& steps) {
    ImageBytes image{};
    BuildMotionWakeImage(services_.store.activeProfile(), image);
    SendIfDiffers(steps, MousePicture::MotionWake, leading(image, 1),
                  makeFrame(CMD_MOTION_WAKE, 0x01, {image[0]}));
}

void DeviceLink::UploadMacros(std::vector<WireStep>& steps) {
    const ProfileRecord& profile = services_.store.activeProfile();
    for (const ButtonAssignment& button : profile.buttons) {
        if (button.code.kind != function_kind::Macro) {
            continue;
        }
        const int slot = button.code.param1 & 0x0F;
        ImageBytes staging{};
        BuildMacroStaging(button.macro, slot, staging);
        HeldBytes compared = leading(staging, MACRO_STAGING_COMPARED);
        const size_t entry = MousePicture::MacroEntry(slot);
        const HeldBytes* expected = picture_.expected(entry);
        if (expected != nullptr && *expected == compared) {
            continue; // two buttons of one macro share its slot; an unchanged one stays
        }
        const uint32_t tag = picture_.Sending(entry, std::move(compared));
        const std::vector<Report> chunks = MacroChunkReports(staging, slot);
        for (size_t k = 0; k < chunks.size(); ++k) {
            steps.push_back(
                WireStep::send(chunks[k], preferredHandle(), tag, k + 1 == chunks.size()));
        }
        sentSomething_ = true;
    }
}

void DeviceLink::ApplyToDevice() {
    // A status read in flight may report another sensor, which resets the DPI settings: the
    // apply waits for it, so that what it sends is what the mouse must hold afterwards. It also
    // waits while the worker still sends earlier reports: the changes made meanwhile then go
    // out as one apply, and a field changed twice goes out once, with its last value.
    if (statusPending_ > 0 || stepsDone_ < stepsSubmitted_) {
        applyDeferred_ = true;
        return;
    }
    sentSomething_ = false;
    ResolveSlots();
    std::vector<WireStep> steps;
    if (anyHandle()) {
        // Whatever marked the apply, every report is compared: one the mouse refused earlier,
        // or a change made while it was away, goes out with this one.
        SendButtonReports(steps);
        SendMainReports(steps);
        SendPowerReport(steps);
        SendMotionWakeReport(steps);
        UploadMacros(steps);
    }
    dirty_.clear();
    Submit(std::move(steps));
    if (sentSomething_ && !suppressProgress_) {
        RestartWatchdog(0);
        services_.listener.showProgress();
    }
    suppressProgress_ = false;
    savePending_ = true;
    services_.listener.startSaveTimer();
    services_.listener.refreshPages();
}

void DeviceLink::LoadPicture() {
    bool unreadable = false;
    if (std::optional<MousePicture> kept =
            LoadMousePicture(services_.store.dataFolder, &unreadable)) {
        picture_ = std::move(*kept);
        pictureWritten_ = picture_.Text();
    } else if (unreadable) {
        picture_.ForgetAll(); // nothing of it is trusted: everything goes out
    } else {
        // A folder that never kept a picture (its first run, or an earlier version's): the mouse
        // is taken to be as it left the factory, so the profile's own settings go out.
        picture_ =
            PictureOfANewMouse(services_.store.sensorId, services_.dpiTable, services_.library,
                               services_.store.texts, *services_.store.mouse);
    }
    ResolveSlots();
}

SaveResult DeviceLink::SavePicture() {
    std::string text = picture_.Text();
    if (pictureWritten_ == text) {
        return {};
    }
    SaveResult saved = SaveMousePicture(services_.store.dataFolder, picture_);
    if (saved) {
        pictureWritten_ = std::move(text);
    }
    return saved;
}

void DeviceLink::ResolveSlots() {
    if (libraryLoaded_) {
        ResolveMacroSlots(services_.store.activeProfile(), services_.library, slotTable_, false,
                          services_.store.texts, &services_.store.notices);
    } else {
        ResolveMacroSlotsFromCopies(services_.store.activeProfile(), slotTable_,
                                    services_.store.texts, &services_.store.notices);
    }
}

bool DeviceLink::FollowLibrary() {
    if (!libraryLoaded_) {
        return false; // the copies are all there is until the library arrives
    }
    const bool changed =
        !RefreshButtonCopies(services_.store.profiles, services_.library, services_.store.texts)
             .empty();
    if (changed) {
        savePending_ = true;
    }
    return changed;
}

void DeviceLink::ForgetDeviceImage() {
    picture_.ForgetAll();
    savePending_ = true; // the next start trusts nothing either
}

void DeviceLink::OnSent(const SendOutcome& outcome) {
    picture_.Sent(outcome.tag, outcome.taken, outcome.last);
    if (outcome.taken) {
        return;
    }
    ++refusedReports_;
    lastRefusalError_ = outcome.error;
    services_.listener.reportRefused();
    // The mouse may hold anything now; the next apply (a change, a scan, the next start) sends
    // it all again instead of trusting what it took before.
    ForgetDeviceImage();
}

void DeviceLink::SendFactoryReset() {
    if (std::shared_ptr<HidDevice> handle = preferredHandle()) {
        Submit({WireStep::send(makeFrame(CMD_FACTORY_RESET, 0x01, {0xFF}), handle)});
    }
}

SaveResult DeviceLink::FactoryReset() {
    SendFactoryReset();
    // Its slots are empty and its settings its own: nothing of the picture holds any more.
    ForgetDeviceImage();
    SettingsStore& store = services_.store;
    const int index = store.activeProfileIndex();
    const std::u16string name = store.activeProfile().settingValue(PS_ProfileName);
    store.ResetProfileToDefaults(index);
    store.activeProfile().setProfileName(name);
    // Through the owner's save: a version of the files that another program wrote meanwhile
    // and the save reads back is what the apply below sends.
    SaveResult saved = services_.listener.saveNow();
    services_.listener.refreshPages();
    RestartWatchdog(0);
    services_.listener.showProgress();
    suppressProgress_ = true; // the reset's own progress speaks for the reports that follow it
    ApplyToDevice();
    return saved;
}

} // namespace varlo
