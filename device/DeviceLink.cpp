// The link itself: what each interface of the mouse is for, the worker and owner plumbing, and
// what the mouse tells back (status, pushes, the watchdog).
#include "device/DeviceLink.h"

#include "device/StatusReply.h"
#include "settings/ReportRates.h"

namespace varlo {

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
    for (ProfileRecord& profile : store.profiles) {
        ResetDpiToSensorDefaults(profile, sensorId);
    }
    BuildDpiTable(services_.dpiTable, sensorId);
    static_cast<void>(services_.listener.saveNow()); // a failure is the owner's to say
    services_.listener.sensorChanged();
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

} // namespace varlo