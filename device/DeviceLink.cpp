// The link itself: what each interface of the mouse is for, the worker and owner plumbing, and
// what the mouse tells back (status, pushes, the watchdog).
#include "device/DeviceLink.h"

#include <algorithm>

#include "common/Utf16.h"
#include "device/StatusReply.h"
#include "settings/ReportRates.h"
#include "settings/TextNames.h"
#include "settings/ValueRules.h"

namespace varlo {

InterfaceRole RoleOf(const HidInterfaceInfo& info, const MouseModel& mouse) {
    if (!mouse.productOf(info.vendor, info.product)) {
        return InterfaceRole::Ignored;
    }
    const bool wired = info.product == mouse.wiredProductId;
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
          [this, alive = std::weak_ptr<int>(alive_)](const SendOutcome& outcome) {
              services_.poster.post([this, alive, outcome] {
                  if (alive.lock()) {
                      OnSent(outcome);
                  }
              });
          },
          [this, alive = std::weak_ptr<int>(alive_)] {
              services_.poster.post([this, alive] {
                  if (alive.lock()) {
                      OnStepDone();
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

// ---- what comes back --------------------------------------------------------------------

void DeviceLink::ReadDeviceStatus() {
    std::shared_ptr<HidDevice> handle = preferredHandle();
    if (!handle) {
        return;
    }
    ++statusPending_;
    Submit({WireStep::status(std::move(handle))});
}

void DeviceLink::Submit(std::vector<WireStep> steps) {
    stepsSubmitted_ += steps.size();
    worker_.submit(std::move(steps));
    services_.listener.workerProgress();
}

void DeviceLink::OnStepDone() {
    ++stepsDone_;
    // Applies asked for while the worker was busy become one, now that it is free.
    if (stepsDone_ == stepsSubmitted_ && applyDeferred_ && statusPending_ == 0) {
        applyDeferred_ = false;
        ApplyToDevice();
    }
    services_.listener.workerProgress();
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
    // Shown now, not at the next tick: an idle watchdog's next tick is the next status.
    services_.listener.batteryDisplay(batteryLevel_, chargeState_, batteryAnimation_);
}

void DeviceLink::ChangeSensor(uint16_t sensorId) {
    SettingsStore& store = services_.store;
    store.sensorId = sensorId;
    store.appSettings.SetSensorText(sensorId);
    store.appSettings.SetPreviousSensorText(static_cast<uint16_t>(~sensorId & 0xFFFF));
    for (ProfileRecord& profile : store.profiles) {
        ResetDpiToSensorDefaults(profile, sensorId, *store.mouse);
    }
    BuildDpiTable(services_.dpiTable, sensorId);
    static_cast<void>(services_.listener.saveNow()); // a failure is the owner's to say
    services_.listener.sensorChanged();
    // The mouse still holds the old sensor's step codes: the new ones go out.
    services_.listener.startApplyTimer();
}

void DeviceLink::OnPush(const InputPush& push) {
    // The mouse says what it holds now: its level and rate, nothing else.
    if (const HeldBytes* dpi = picture_.held(MousePicture::Dpi)) {
        HeldBytes level = *dpi;
        level[0] = static_cast<uint8_t>((push.level << 4) | (level[0] & 0x0F));
        picture_.Hold(MousePicture::Dpi, std::move(level));
    }
    picture_.Hold(MousePicture::Rate, {push.rateCode});
    const ReportRate& rate = ReportRateOfInterval(push.rateCode);

    // The profile keeps what the mouse can hold; another level is said, and sent.
    ProfileRecord& profile = services_.store.activeProfile();
    const ValueRange levels = CurrentDpiLevelRange(SentDpiEnableMask(profile.dpi));
    const int64_t reported = int64_t{push.level} - 1;
    profile.dpi.currentDpiLevel = static_cast<uint8_t>(levels.nearest(reported));
    if (!levels.holds(reported)) {
        std::u16string sentence = services_.store.texts[texts::DpiLevelOutOfRange];
        if (sentence.empty()) {
            sentence = u"The mouse reported DPI level %1, which it cannot hold; it is set to "
                       u"level %2.";
        }
        auto put = [&sentence](std::u16string_view marker, int value) {
            if (const size_t at = sentence.find(marker); at != std::u16string::npos) {
                sentence.replace(at, marker.size(), fromUtf8(std::to_string(value)));
            }
        };
        put(u"%1", push.level);
        put(u"%2", profile.dpi.currentDpiLevel + 1);
        services_.listener.notice(toUtf8(sentence));
    }
    profile.pollingRate = {rate.index, 0, 0};
    profile.pollingRateName = rate.menuName;
    services_.listener.showOsd();
    services_.listener.refreshPages();
    // Saved as any change is, so that the next start knows the level and rate the mouse has.
    savePending_ = true;
    services_.listener.saveLater();
    ApplyIfPushedFieldsDiffer();
}

void DeviceLink::ApplyIfPushedFieldsDiffer() {
    const ProfileRecord& profile = services_.store.activeProfile();
    ImageBytes image{};
    BuildDpiImage(profile, services_.dpiTable, image);
    const HeldBytes* dpi = picture_.expected(MousePicture::Dpi);
    const bool dpiDiffers = dpi != nullptr && !std::equal(dpi->begin(), dpi->end(), image.begin());
    BuildPollingImage(profile, image, *services_.store.mouse);
    const HeldBytes* rate = picture_.expected(MousePicture::Rate);
    const bool rateDiffers = rate != nullptr && (*rate)[0] != image[0];
    // An unknown DPI picture stays unknown: the next apply sends it anyway.
    if (dpiDiffers || rateDiffers) {
        services_.listener.startApplyTimer();
    }
}

void DeviceLink::RestartWatchdog(int count) {
    watchdogCount_ = count;
    // The owner's timer sleeps until the status is due: it is planned again from this count.
    if (connected_) {
        services_.listener.startWatchdogTimer();
    }
}

void DeviceLink::WatchdogTick(int seconds) {
    if (seconds > 1) {
        watchdogCount_ = std::min(20, watchdogCount_ + seconds - 1);
    }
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

} // namespace varlo