// Finding the mouse: its interfaces, the handles and readers, arrival and removal.
#include "device/DeviceLink.h"

namespace varlo {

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
    const InterfaceRole role = RoleOf(info, *services_.store.mouse);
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
    if (opened && (info.vendor != services_.store.mouse->vendorId || info.product != product)) {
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
    side.reader = std::make_unique<InputReader>(
        services_.backend, side.inputIndex, services_.store.mouse->vendorId, product,
        services_.clock, trace_, traceStart_, std::move(callbacks));
}

void DeviceLink::OnReaderEnded(bool wired) {
    ReaderState& side = wired ? wiredReader_ : receiverReader_;
    if (side.reader && side.reader->finished()) {
        side.reader.reset();
    }
    side.running = false;
    side.inputPath.clear();
    // Its own end restarts it, once: a read that failed while the mouse stays costs no wait for
    // the next status. One that ends again waits for the status's rescan or a plug, so a failing
    // device never spins.
    if ((wired ? wiredPresent_ : receiverPresent_) && !side.restartedOnce) {
        side.restartedOnce = true;
        StartReader(side, wired ? services_.store.mouse->wiredProductId
                                : services_.store.mouse->receiverProductId);
    }
}

void DeviceLink::ScanDevices() {
    // A reader that ends after this scan may restart itself again (one that ended before it,
    // with the mouse unplugged, must not leave the plugged mouse without one).
    wiredReader_.restartedOnce = false;
    receiverReader_.restartedOnce = false;
    connected_ = false;
    receiverPresent_ = false;
    wiredPresent_ = false;
    const std::vector<HidInterfaceInfo> interfaces = services_.backend.enumerate();
    for (int index = 0; index < SCAN_INTERFACES; ++index) {
        InspectInterface(index, interfaces);
    }
    connected_ = wiredPresent_ || receiverPresent_;
    if (wiredPresent_) {
        StartReader(wiredReader_, services_.store.mouse->wiredProductId);
        if (!wiredHandle_) {
            OpenHandle(wiredReader_, wiredHandle_, services_.store.mouse->wiredProductId);
        }
    } else {
        wiredHandle_.reset();
        wiredReader_.featurePath.clear();
    }
    if (receiverPresent_) {
        StartReader(receiverReader_, services_.store.mouse->receiverProductId);
        if (!receiverHandle_) {
            OpenHandle(receiverReader_, receiverHandle_, services_.store.mouse->receiverProductId);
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
    RestartWatchdog(19);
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
    RestartWatchdog(19);
    if (!connected_) {
        firstConnectionPending_ = true;
        // When it comes back it may hold anything (another computer, another program): the
        // apply of that scan sends every report and macro, and so does the next start.
        ForgetDeviceImage();
        services_.listener.connectionLost();
    }
}

} // namespace varlo
