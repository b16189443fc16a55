#include "device/DeviceLink.h"

#include "device/StatusReply.h"
#include "settings/ConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/ReportRates.h"

namespace varlo {

namespace {
constexpr int64_t kPacingMs = 60;
} // namespace

InterfaceRole RoleOf(const HidInterfaceInfo& info) {
    if (info.vendor != VENDOR_ID ||
        (info.product != WIRED_PRODUCT_ID && info.product != RECEIVER_PRODUCT_ID)) {
        return InterfaceRole::Ignored;
    }
    const bool wired = info.product == WIRED_PRODUCT_ID;
    if (info.inputLength == REPORT_SIZE) {
        return wired ? InterfaceRole::WiredInput : InterfaceRole::ReceiverInput;
    }
    if (info.featureLength == REPORT_SIZE) {
        return wired ? InterfaceRole::WiredFeature : InterfaceRole::ReceiverFeature;
    }
    return InterfaceRole::Ignored;
}

const char* RoleName(InterfaceRole role) {
    switch (role) {
    case InterfaceRole::WiredInput:
        return "wired input";
    case InterfaceRole::WiredFeature:
        return "wired feature";
    case InterfaceRole::ReceiverInput:
        return "receiver input";
    case InterfaceRole::ReceiverFeature:
        return "receiver feature";
    default:
        return "ignored";
    }
}

DeviceLink::DeviceLink(const DeviceLinkServices& services)
    : services_(services),
      worker_(
          services.clock,
          [this, alive = std::weak_ptr<int>(alive_)](const std::optional<Report>& reply) {
              // Worker thread: the reply is handled on the owner's thread.
              services_.poster.post([this, alive, reply] {
                  if (alive.lock()) {
                      OnStatusDone(reply);
                  }
              });
          },
          [this, alive = std::weak_ptr<int>(alive_)](const Report&, int error) {
              services_.poster.post([this, alive, error] {
                  if (alive.lock()) {
                      OnSendFailed(error);
                  }
              });
          }) {}

DeviceLink::~DeviceLink() {
    alive_.reset();
    services_.backend.setHotplugHandler(nullptr);
    wiredReader_.reader.reset();
    receiverReader_.reader.reset();
}

void DeviceLink::postToOwner(std::function<void()> task) {
    services_.poster.post([alive = aliveWeak_, task = std::move(task)] {
        if (alive.lock()) {
            task();
        }
    });
}

void DeviceLink::setTrace(WireTrace trace, int64_t startMs) {
    trace_ = trace;
    traceStart_ = startMs;
    worker_.setTrace(std::move(trace), startMs);
}

bool DeviceLink::waitForWorker(std::chrono::milliseconds timeout) {
    return worker_.waitIdle(timeout);
}

// ---- discovery ---------------------------------------------------------------------------

void DeviceLink::RegisterDeviceEvents() {
    wiredReader_.running = false;
    receiverReader_.running = false;
    wiredHandle_.reset();
    receiverHandle_.reset();
    firstConnectionPending_ = true;
    services_.backend.setHotplugHandler(
        [this, alive = std::weak_ptr<int>(alive_)](HotplugEvent event) {
            services_.poster.post([this, alive, event] {
                if (!alive.lock()) {
                    return;
                }
                if (event == HotplugEvent::Arrival) {
                    OnDeviceArrival();
                } else {
                    OnDeviceRemoval();
                }
            });
        });
}

void DeviceLink::InspectInterface(int index, const std::vector<HidInterfaceInfo>& interfaces) {
    if (index < 0 || static_cast<size_t>(index) >= interfaces.size()) {
        return;
    }
    const HidInterfaceInfo& info = interfaces[static_cast<size_t>(index)];
    const InterfaceRole role = RoleOf(info);
    if (role == InterfaceRole::Ignored) {
        return;
    }
    // Only the mouse's own interfaces are opened, to learn whether they can be used at all.
    if (!services_.backend.open(info.path)) {
        return;
    }
    const bool wired = role == InterfaceRole::WiredInput || role == InterfaceRole::WiredFeature;
    ReaderState& side = wired ? wiredReader_ : receiverReader_;
    bool& present = wired ? wiredPresent_ : receiverPresent_;
    if (role == InterfaceRole::WiredInput || role == InterfaceRole::ReceiverInput) {
        if (side.inputPath.empty()) {
            side.inputIndex = index;
            side.inputPath = info.path;
        }
        return;
    }
    if (side.featurePath.empty()) {
        present = true;
        side.featureIndex = index;
        side.featurePath = info.path;
    } else if (side.featurePath == info.path) {
        present = true;
    }
}

void DeviceLink::OpenHandle(ReaderState& side, std::shared_ptr<HidDevice>& handle,
                            uint16_t product) {
    const std::vector<HidInterfaceInfo> interfaces = services_.backend.enumerate();
    if (side.featureIndex < 0 || static_cast<size_t>(side.featureIndex) >= interfaces.size()) {
        return;
    }
    handle.reset();
    const HidInterfaceInfo& info = interfaces[static_cast<size_t>(side.featureIndex)];
    std::unique_ptr<HidDevice> opened = services_.backend.open(info.path);
    if (opened && (info.vendor != VENDOR_ID || info.product != product)) {
        opened.reset();
    }
    handle = std::move(opened);
}

void DeviceLink::StartReader(ReaderState& side, uint16_t product) {
    if (side.running) {
        return;
    }
    side.running = true;
    const bool wired = &side == &wiredReader_;
    InputReader::Callbacks callbacks;
    callbacks.onPush = [this](const InputPush& push) {
        postToOwner([this, push] { OnPush(push); });
    };
    callbacks.onEnd = [this, wired] { postToOwner([this, wired] { OnReaderEnded(wired); }); };
    side.reader.reset();
    side.reader =
        std::make_unique<InputReader>(services_.backend, side.inputIndex, product, services_.clock,
                                      trace_, traceStart_, std::move(callbacks));
}

void DeviceLink::OnReaderEnded(bool wired) {
    ReaderState& side = wired ? wiredReader_ : receiverReader_;
    if (side.reader && side.reader->finished()) {
        side.reader.reset();
    }
    side.running = false;
    side.inputPath.clear();
}

void DeviceLink::ScanDevices() {
    connected_ = false;
    receiverPresent_ = false;
    wiredPresent_ = false;
    const std::vector<HidInterfaceInfo> interfaces = services_.backend.enumerate();
    for (int index = 0; index < SCAN_INTERFACES; ++index) {
        InspectInterface(index, interfaces);
    }
    connected_ = wiredPresent_ || receiverPresent_;
    if (wiredPresent_) {
        StartReader(wiredReader_, WIRED_PRODUCT_ID);
        if (!wiredHandle_) {
            OpenHandle(wiredReader_, wiredHandle_, WIRED_PRODUCT_ID);
        }
    } else {
        wiredHandle_.reset();
        wiredReader_.featurePath.clear();
    }
    if (receiverPresent_) {
        StartReader(receiverReader_, RECEIVER_PRODUCT_ID);
        if (!receiverHandle_) {
            OpenHandle(receiverReader_, receiverHandle_, RECEIVER_PRODUCT_ID);
        }
    } else {
        receiverHandle_.reset();
        receiverReader_.featurePath.clear();
    }
    if (connected_) {
        services_.listener.startWatchdogTimer();
    }
    dirty_.buttonsDirty = true;
    dirty_.mainDirty = true;
    dirty_.powerDirty = true;
    suppressProgress_ = true;
    services_.listener.startApplyTimer();
}

void DeviceLink::OnDeviceArrival() {
    if (receiverPresent_ && wiredPresent_) {
        return;
    }
    const bool wasConnected = connected_;
    ScanDevices();
    watchdogCount_ = 19;
    if (connected_ && lostSinceSent_) {
        lostSinceSent_ = false;
        ForgetDeviceImage(); // the apply the scan started sends every group and macro
    }
    if (connected_ && firstConnectionPending_) {
        firstConnectionPending_ = false;
        ReadDeviceStatus();
        services_.listener.refreshPages();
    }
    if (connected_ && !wasConnected) {
        services_.listener.connectionMade();
    }
    services_.listener.refreshPages();
}

void DeviceLink::OnDeviceRemoval() {
    if (!receiverPresent_ && !wiredPresent_) {
        return;
    }
    ScanDevices();
    watchdogCount_ = 19;
    if (!connected_) {
        firstConnectionPending_ = true;
        lostSinceSent_ = true;
        services_.listener.connectionLost();
    }
}

// ---- settings to the mouse ---------------------------------------------------------------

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
                      refreshMacroCopies_, services_.store.texts);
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
                      refreshMacroCopies_, services_.store.texts);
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
    SaveResult saved = SaveProfileFile(store, index);
    PrepareDeviceImage();
    services_.listener.refreshPages();
    watchdogCount_ = 0;
    services_.listener.showProgress();
    return saved;
}

// ---- what comes back --------------------------------------------------------------------

void DeviceLink::ReadDeviceStatus() {
    std::shared_ptr<HidDevice> handle = preferredHandle();
    if (!handle) {
        return;
    }
    ++statusPending_;
    worker_.submit({WireStep::status(std::move(handle))});
}

void DeviceLink::OnStatusDone(const std::optional<Report>& reply) {
    if (statusPending_ > 0) {
        --statusPending_;
    }
    if (reply) {
        ParseStatus(*reply);
    }
    if (statusPending_ == 0 && applyDeferred_) {
        applyDeferred_ = false;
        ApplyToDevice();
    }
}

void DeviceLink::ParseStatus(const Report& reply) {
    const std::optional<StatusReading> reading = ReadStatusReply(reply);
    if (!reading) {
        return;
    }
    sensorCode_ = reading->sensorCode;
    const std::optional<uint16_t> sensorId = SensorIdOfCode(reading->sensorCode);
    // An unknown code changes nothing: resetting every profile on each poll would lose them.
    if (sensorId && *sensorId != services_.store.sensorId) {
        ChangeSensor(*sensorId);
    }
    batteryLevel_ = reading->batteryLevel;
    chargeState_ = reading->chargeState;
    services_.listener.statusRead();
}

void DeviceLink::ChangeSensor(uint16_t sensorId) {
    SettingsStore& store = services_.store;
    store.sensorId = sensorId;
    store.appSettings.SetSensorText(sensorId);
    store.appSettings.SetPreviousSensorText(static_cast<uint16_t>(~sensorId & 0xFFFF));
    SaveResult saved = SaveCurrentProfileIndex(store);
    for (ProfileRecord& profile : store.profiles) {
        ResetDpiToSensorDefaults(profile, sensorId);
    }
    saved += SaveAllProfiles(store);
    BuildDpiTable(services_.dpiTable, sensorId);
    services_.listener.sensorChanged();
    if (!saved) {
        services_.listener.saveFailed(saved);
    }
}

void DeviceLink::OnPush(const InputPush& push) {
    ProfileRecord& profile = services_.store.activeProfile();
    profile.dpi.currentDpiLevel = static_cast<uint8_t>(push.level - 1);
    const ReportRate& rate = ReportRateOfInterval(push.rateCode);
    profile.pollingRate = {rate.index, 0, 0};
    profile.pollingRateName = rate.menuName;
    services_.listener.showOsd();
    services_.listener.refreshPages();
    PrepareDeviceImage();
}

void DeviceLink::WatchdogTick() {
    if (watchdogCount_ < 20) {
        ++watchdogCount_;
    } else {
        watchdogCount_ = 0;
        if (wiredPresent_ && !wiredReader_.running) {
            ScanDevices();
            watchdogCount_ = 19;
        }
        if (receiverPresent_ && !receiverReader_.running) {
            ScanDevices();
            watchdogCount_ = 19;
        }
        ReadDeviceStatus();
    }
    if (batteryLevel_ > 100) {
        batteryLevel_ = 0;
    }
    batteryAnimation_ += 25;
    if (batteryAnimation_ > 100) {
        batteryAnimation_ = 25;
    }
    services_.listener.batteryDisplay(batteryLevel_, chargeState_, batteryAnimation_);
}

SaveResult DeviceLink::SaveSettings() {
    savePending_ = false;
    SaveResult saved = SaveConfiguration(services_.store);
    saved += SaveAllProfiles(services_.store);
    return saved;
}

} // namespace varlo
