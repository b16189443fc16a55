/*
 * Simulates a composite HID mouse behind HidDevice. There are two units, wired and receiver, and
 * each lists four interfaces. VirtualMouse and every VirtualHandle it opens share one Core under
 * one mutex. Feature writes are checked by Core::accept and applied to the unit's firmware by
 * applyCommand, and a status command leaves a reply for the next getFeature. Input reports from
 * pressDpiButton and pushRaw are queued to every reader of the vendor input interface. Each plug
 * or unplug bumps the unit's generation, which makes all handles opened earlier dead. Hot-plug
 * callbacks are fetched under the lock and called after it is released.
 */
#include "emulator/VirtualMouse.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "device/ReportFrame.h"

namespace varlo {

namespace {

// A length of 0 means the interface has no report of that kind.
struct InterfaceModel {
    const char* name;
    uint16_t inputLength;
    uint16_t featureLength;
};

// A composite mouse as the system lists it: boot mouse, keyboard/consumer, vendor input, vendor
// feature.
constexpr InterfaceModel kInterfaces[] = {
    {"mouse", 8, 0}, {"keyboard", 9, 0}, {"vendor-input", 33, 0}, {"vendor-feature", 0, 33}};
// A handle's interface number is its index into kInterfaces.
constexpr int kVendorInput = 2;
constexpr int kVendorFeature = 3;

// This is the index into Core::units, and any unit other than Wired maps to 1.
constexpr size_t unitIndex(MouseUnit unit) {
    return unit == MouseUnit::Wired ? 0 : 1;
}
const char* unitName(MouseUnit unit) {
    return unit == MouseUnit::Wired ? "wired" : "receiver";
}

// Gives the payload length each command must carry. -1 covers lighting and macro chunks, which
// accept checks against ranges instead, and any unknown command, which accept refuses.
int expectedLength(uint8_t command) {
    switch (command) {
    case CMD_BUTTON:
        return 4;
    case CMD_DPI:
        return 18;
    case CMD_DPI_COLOURS:
        return 24;
    case CMD_REPORT_RATE:
    case CMD_DEBOUNCE:
    case CMD_MOTION_WAKE:
    case CMD_FACTORY_RESET:
        return 1;
    case CMD_LIFT_OFF:
    case CMD_POWER:
        return 2;
    case CMD_STATUS:
        return 0;
    default:
        return -1; // lighting and macro chunks vary
    }
}

// Each device slot, up to the smaller of the model's button count and the firmware's button array,
// gets the code of the model button at that slot. A slot with no button (a negative index) keeps
// its default. Used for both units at start and for a factory reset.
VirtualFirmware factoryFirmware(const MouseModel& mouse) {
    VirtualFirmware f;
    for (int slot = 0; slot < std::min(mouse.buttonCount(), static_cast<int>(f.buttons.size()));
         ++slot) {
        const int button = mouse.buttonOfDeviceSlot(slot);
        if (button >= 0) {
            const FunctionCode& code = mouse.buttons[static_cast<size_t>(button)].code;
            f.buttons[static_cast<size_t>(slot)] = {code.kind, code.param1, code.param2};
        }
    }
    return f;
}

} // namespace

// Handles hold the Core through shared_ptr, so it outlives the VirtualMouse while any handle is
// still open.
struct VirtualMouse::Core {
    Core(Clock& c, const MouseModel& m) : clock(c), mouse(m) {
        for (Unit& unit : units) {
            unit.firmware = factoryFirmware(mouse);
        }
    }

    struct Unit {
        // The unit's state changes only through setPlugged, and every change bumps generation.
        bool plugged = false;
        int generation = 0;
        VirtualFirmware firmware;
        // -1 means the next sequence number is taken without a check.
        int lastSequence = -1;
        // Open handles of its feature interface; a program that opens it anew counts afresh.
        int featureHandles = 0;
        bool replyPending = false;
        std::array<uint8_t, REPORT_SIZE> reply{};
        // -1 or 0 means off. A value n above 0 unplugs the unit after its n-th accepted report.
        int unplugAfter = -1;
    };
    // There is one reader per open vendor input handle. Its generation is fixed at open, so after
    // a replug it stops receiving.
    struct Reader {
        MouseUnit unit;
        int generation;
        std::deque<std::vector<uint8_t>> queue;
        bool cancelled = false;
    };

    Clock& clock;
    const MouseModel& mouse;
    // Guards every field here, and is mutable so the const accessors can lock it.
    mutable std::mutex mutex;
    // Woken by a delivery, a plug change, failReads and cancelRead, so that blocked readInput
    // calls check again.
    std::condition_variable inputArrived;
    std::array<Unit, 2> units;
    bool foreign = false;
    uint8_t sensorCode = 0x35;
    uint8_t battery = 10;
    uint8_t charge = 0;
    int notReady = 0;
    // The number of otherwise valid reports still to refuse.
    int refuse = 0;
    bool readsFail = false;
    bool writesHeld = false;
    // The number of setFeature calls now blocked by writesHeld, which heldWrites reports.
    int writesWaiting = 0;
    std::condition_variable writesReleased;
    std::vector<VirtualTraceEntry> trace;
    std::vector<std::string> errors;
    std::vector<std::shared_ptr<Reader>> readers;
    std::function<void(HotplugEvent)> hotplug;
    int handles = 0;

    // The direction is '>' for a write, '<' for a feature read and '!' for input. Callers hold the
    // mutex.
    void record(char direction, MouseUnit unit, const uint8_t* data, size_t size) {
        trace.push_back({clock.nowMs(), direction, unit, std::vector<uint8_t>(data, data + size)});
    }
    void error(MouseUnit unit, const std::string& what) {
        errors.push_back(std::string(unitName(unit)) + ": " + what);
    }
    bool alive(MouseUnit unit, int generation) const {
        const Unit& u = units[unitIndex(unit)];
        return u.plugged && u.generation == generation;
    }
    // Each live reader of that unit gets its own copy of the report. Every delivery is traced,
    // even when no reader is open.
    void deliver(MouseUnit unit, const std::vector<uint8_t>& bytes) {
        record('!', unit, bytes.data(), bytes.size());
        for (auto& reader : readers) {
            if (reader->unit == unit && alive(unit, reader->generation)) {
                reader->queue.push_back(bytes);
            }
        }
        inputArrived.notify_all();
    }
    // Returns the hot-plug event to send (outside the lock), if any.
    bool setPlugged(MouseUnit unit, bool plugged) {
        Unit& u = units[unitIndex(unit)];
        if (u.plugged == plugged) {
            return false;
        }
        u.plugged = plugged;
        ++u.generation;
        u.lastSequence = -1;
        u.replyPending = false;
        u.unplugAfter = -1;
        inputArrived.notify_all();
        return true;
    }

    bool accept(MouseUnit unit, const uint8_t* data, size_t size, bool& unplugNow);
    void applyCommand(Unit& u, const uint8_t* r);
};

namespace {

class VirtualHandle : public HidDevice {
public:
    VirtualHandle(std::shared_ptr<VirtualMouse::Core> core, MouseUnit unit, int interface,
                  int generation, HidInterfaceInfo info)
        : core_(std::move(core)), unit_(unit), interface_(interface), generation_(generation),
          info_(std::move(info)) {
        std::lock_guard lock(core_->mutex);
        ++core_->handles;
        // Only the first open feature handle (count 0 to 1) resets the sequence. A second handle
        // opened alongside continues the count.
        if (interface_ == kVendorFeature && core_->units[unitIndex(unit_)].featureHandles++ == 0) {
            core_->units[unitIndex(unit_)].lastSequence = -1;
        }
        // Only vendor input handles get a reader, so readInput on any other handle returns -1 at
        // once.
        if (interface_ == kVendorInput) {
            reader_ = std::make_shared<VirtualMouse::Core::Reader>();
            reader_->unit = unit_;
            reader_->generation = generation_;
            core_->readers.push_back(reader_);
        }
    }
    ~VirtualHandle() override {
        std::lock_guard lock(core_->mutex);
        --core_->handles;
        if (interface_ == kVendorFeature) {
            --core_->units[unitIndex(unit_)].featureHandles;
        }
        // reader_ is empty for other interfaces, and readers never holds an empty pointer, so
        // nothing else is erased.
        std::erase(core_->readers, reader_);
    }

    const HidInterfaceInfo& info() const override { return info_; }

    // A write blocks while writes are held, and only after release does it check the unit. A unit
    // unplugged during the hold gives ENODEV. The frame is traced before accept, so refused frames
    // show up in the trace as well.
    bool setFeature(const uint8_t* data, size_t length) override {
        bool unplugNow = false;
        bool accepted = false;
        std::function<void(HotplugEvent)> hotplug;
        {
            std::unique_lock lock(core_->mutex);
            ++core_->writesWaiting;
            core_->writesReleased.wait(lock, [this] { return !core_->writesHeld; });
            --core_->writesWaiting;
            if (interface_ != kVendorFeature || !core_->alive(unit_, generation_)) {
                lastError_ = ENODEV;
                return false;
            }
            core_->record('>', unit_, data, length);
            accepted = core_->accept(unit_, data, length, unplugNow);
            if (!accepted) {
                // What hidraw says when the mouse stalls a report it does not take.
                lastError_ = EPIPE;
            }
            // When the countdown in accept reaches zero, the unit is unplugged, but the write that
            // triggered it still returns true. The handler is copied and called after the lock is
            // released, so it may call back into VirtualMouse without deadlocking on the mutex.
            if (unplugNow && core_->setPlugged(unit_, false)) {
                hotplug = core_->hotplug;
            }
        }
        if (hotplug) {
            hotplug(HotplugEvent::Removal);
        }
        return accepted;
    }

    bool getFeature(uint8_t* data, size_t length) override {
        std::lock_guard lock(core_->mutex);
        // Any failure while the unit is alive, such as failing reads, a short buffer or the wrong
        // report id, gives EPIPE.
        if (interface_ != kVendorFeature || !core_->alive(unit_, generation_) || core_->readsFail ||
            length < REPORT_SIZE || data[0] != FEATURE_REPORT_ID) {
            lastError_ = core_->alive(unit_, generation_) ? EPIPE : ENODEV;
            return false;
        }
        auto& u = core_->units[unitIndex(unit_)];
        std::array<uint8_t, REPORT_SIZE> reply{};
        reply[0] = FEATURE_REPORT_ID;
        // A status reply is returned only once. Without one, the read returns zeros after the
        // report id.
        if (u.replyPending) {
            reply = u.reply;
            u.replyPending = false;
        }
        std::copy(reply.begin(), reply.end(), data);
        core_->record('<', unit_, data, REPORT_SIZE);
        return true;
    }

    int lastError() const override { return lastError_; }

    int readInput(uint8_t* data, size_t length) override {
        if (!reader_) {
            return -1;
        }
        std::unique_lock lock(core_->mutex);
        // Waits until the read is cancelled, input arrives, reads fail or the unit goes away.
        core_->inputArrived.wait(lock, [this] {
            return reader_->cancelled || !reader_->queue.empty() || core_->readsFail ||
                   !core_->alive(unit_, generation_);
        });
        // Cancelling wins over queued data. A failure or a dead unit gives -1 even when reports
        // are still queued.
        if (reader_->cancelled) {
            return 0;
        }
        if (core_->readsFail || !core_->alive(unit_, generation_)) {
            return -1;
        }
        std::vector<uint8_t> bytes = std::move(reader_->queue.front());
        reader_->queue.pop_front();
        // A buffer shorter than the report gets the report cut short, and the rest of that report
        // is lost.
        const size_t size = std::min(length, bytes.size());
        std::copy_n(bytes.begin(), size, data);
        return static_cast<int>(size);
    }

    // The cancel stays in effect: every later read on this handle returns 0, and inputReaders
    // stops counting it.
    void cancelRead() override {
        std::lock_guard lock(core_->mutex);
        if (reader_) {
            reader_->cancelled = true;
        }
        core_->inputArrived.notify_all();
    }

private:
    std::shared_ptr<VirtualMouse::Core> core_;
    MouseUnit unit_;
    int interface_;
    int generation_;
    HidInterfaceInfo info_;
    std::shared_ptr<VirtualMouse::Core::Reader> reader_;
    int lastError_ = 0; // feature calls come from one thread at a time
};

} // namespace

// The checks run in order: header, payload length, info byte, sequence, refusal, then apply. A
// wrong sequence is only logged, and the report still goes on.
bool VirtualMouse::Core::accept(MouseUnit unit, const uint8_t* r, size_t size, bool& unplugNow) {
    Unit& u = units[unitIndex(unit)];
    if (size != REPORT_SIZE || r[frame::reportId] != FEATURE_REPORT_ID || r[frame::fixed] != 0x01 ||
        r[frame::reserved] != 0x00) {
        error(unit, "bad frame header");
        return false;
    }
    const uint8_t command = r[frame::command];
    const uint8_t length = r[frame::length];
    const int expected = expectedLength(command);
    // Example: a button command needs exactly 4 bytes, lighting up to 24, and a macro chunk 1 to
    // 26.
    const bool lengthOk = expected >= 0                ? length == expected
                          : command == CMD_LIGHTING    ? length <= 24
                          : command == CMD_MACRO_CHUNK ? length >= 1 && length <= 26
                                                       : false;
    if (!lengthOk) {
        error(unit, "command " + std::to_string(command) + " with payload length " +
                        std::to_string(length));
        return false;
    }
    const uint8_t info = r[frame::info];
    // A status command needs info 0, a macro chunk may have any info (its chunk index and count),
    // and every other command needs 1.
    if ((command == CMD_STATUS && info != 0x00) ||
        (command != CMD_STATUS && command != CMD_MACRO_CHUNK && info != 0x01)) {
        error(unit,
              "command " + std::to_string(command) + " with byte 5 = " + std::to_string(info));
        return false;
    }
    const int sequence = r[frame::sequence];
    // Sequence numbers wrap at 256, so 0 is the number expected after 255.
    if (u.lastSequence >= 0 && sequence != ((u.lastSequence + 1) & 0xFF)) {
        error(unit,
              "sequence " + std::to_string(sequence) + " after " + std::to_string(u.lastSequence));
    }
    u.lastSequence = sequence;
    // A refused report still moves the sequence on. It counts neither toward acceptedReports nor
    // toward the unplug countdown, and setFeature then reports EPIPE.
    if (refuse > 0) {
        --refuse; // seen, and refused
        return false;
    }
    applyCommand(u, r);
    ++u.firmware.acceptedReports;
    // Example: with unplugAfter 2, the first accepted report leaves 1 and the second reaches 0,
    // which unplugs the unit.
    if (u.unplugAfter > 0 && --u.unplugAfter == 0) {
        unplugNow = true;
    }
    return true;
}

void VirtualMouse::Core::applyCommand(Unit& u, const uint8_t* r) {
    const uint8_t* p = r + frame::payload;
    VirtualFirmware& f = u.firmware;
    switch (r[frame::command]) {
    case CMD_BUTTON:
        // A slot past the model's buttons or the firmware array is ignored.
        if (p[0] < std::min(mouse.buttonCount(), static_cast<int>(f.buttons.size()))) {
            f.buttons[p[0]] = {p[1], p[2], p[3]};
        }
        break;
    case CMD_DPI:
        std::copy_n(p, 18, f.dpi.begin());
        break;
    case CMD_DPI_COLOURS:
        std::copy_n(p, 24, f.dpiColours.begin());
        break;
    case CMD_REPORT_RATE:
        f.reportInterval = p[0];
        break;
    case CMD_LIGHTING:
        f.lighting.assign(p, p + r[frame::length]);
        break;
    case CMD_LIFT_OFF:
        f.liftOff = p[0];
        break;
    case CMD_DEBOUNCE:
        f.debounce = p[0];
        break;
    case CMD_POWER:
        f.power = {p[0], p[1]};
        break;
    case CMD_MOTION_WAKE:
        f.motionWake = p[0];
        break;
    // Info 0x12 means chunk 1 of 2. A payload length of 11 gives 10 data bytes, written at
    // chunk::dataSize. Chunk 0 clears the slot, so a new upload starts fresh, and the slot grows
    // to the furthest end written so far.
    case CMD_MACRO_CHUNK: {
        const int index = r[frame::info] >> 4;
        const int count = r[frame::info] & 0x0F;
        const int slot = r[chunk::slot] & 0x0F;
        const size_t bytes = static_cast<size_t>(r[frame::length]) - 1;
        std::vector<uint8_t>& data = f.macroSlots[static_cast<size_t>(slot)];
        if (index == 0) {
            data.clear();
        }
        const size_t at = static_cast<size_t>(index) * chunk::dataSize;
        data.resize(std::max(data.size(), at + bytes));
        std::copy_n(r + chunk::data, bytes, data.begin() + static_cast<std::ptrdiff_t>(at));
        f.macroChunks[static_cast<size_t>(slot)] = count;
        break;
    }
    case CMD_FACTORY_RESET: {
        // The reset count is carried across the reset, which replaces everything else with factory
        // firmware.
        const int resets = f.factoryResets + 1;
        f = factoryFirmware(mouse);
        f.factoryResets = resets;
        break;
    }
    case CMD_STATUS:
        u.replyPending = true;
        u.reply.fill(0);
        u.reply[frame::reportId] = FEATURE_REPORT_ID;
        u.reply[frame::fixed] = 0x01;
        u.reply[status::echo] = CMD_STATUS;
        u.reply[frame::sequence] = r[frame::sequence];
        // With notReady at 2, the first two status replies carry only the header, echo and
        // sequence, with length 0.
        if (notReady > 0) {
            --notReady;
        } else {
            u.reply[status::length] = 26;
            u.reply[status::sensor] = sensorCode;
            u.reply[status::battery] = battery;
            u.reply[status::charge] = charge;
        }
        break;
    default:
        break;
    }
}

VirtualMouse::VirtualMouse(Clock& clock, const MouseModel& mouse)
    : core_(std::make_shared<Core>(clock, mouse)) {}

// Open handles keep the Core, so clearing the handler here makes sure they never call it once the
// VirtualMouse is gone.
VirtualMouse::~VirtualMouse() {
    std::lock_guard lock(core_->mutex);
    core_->hotplug = nullptr;
}

std::vector<HidInterfaceInfo> VirtualMouse::enumerate() {
    std::lock_guard lock(core_->mutex);
    std::vector<HidInterfaceInfo> list;
    // When enabled, the other devices are listed first, and open never opens them.
    if (core_->foreign) {
        list.push_back({"virtual/other/0", 0x046D, 0xC077, 5, 0});
        list.push_back({"virtual/other-product/0", core_->mouse.vendorId, 0x1234, 33, 33});
    }
    for (MouseUnit unit : {MouseUnit::Wired, MouseUnit::Receiver}) {
        if (!core_->units[unitIndex(unit)].plugged) {
            continue;
        }
        const uint16_t product =
            unit == MouseUnit::Wired ? core_->mouse.wiredProductId : core_->mouse.receiverProductId;
        // Each plugged unit lists all four interfaces, for example "virtual/wired/vendor-feature".
        for (int i = 0; i < 4; ++i) {
            list.push_back({std::string("virtual/") + unitName(unit) + "/" + kInterfaces[i].name,
                            core_->mouse.vendorId, product, kInterfaces[i].inputLength,
                            kInterfaces[i].featureLength});
        }
    }
    return list;
}

std::unique_ptr<HidDevice> VirtualMouse::open(const std::string& path) {
    // enumerate takes the lock itself, so only listed paths can open: a path of an unplugged unit
    // gives nullptr.
    const std::vector<HidInterfaceInfo> list = enumerate();
    for (const HidInterfaceInfo& info : list) {
        if (info.path != path || info.path.starts_with("virtual/other")) {
            continue;
        }
        // Any product id other than the wired one maps to the receiver.
        const MouseUnit unit =
            info.product == core_->mouse.wiredProductId ? MouseUnit::Wired : MouseUnit::Receiver;
        int interface = 0;
        for (int i = 0; i < 4; ++i) {
            // The interface comes from the end of the path, and the last name that matches wins.
            if (path.ends_with(kInterfaces[i].name)) {
                interface = i;
            }
        }
        int generation = 0;
        {
            std::lock_guard lock(core_->mutex);
            generation = core_->units[unitIndex(unit)].generation;
        }
        return std::make_unique<VirtualHandle>(core_, unit, interface, generation, info);
    }
    return nullptr;
}

void VirtualMouse::setHotplugHandler(std::function<void(HotplugEvent)> handler) {
    std::lock_guard lock(core_->mutex);
    core_->hotplug = std::move(handler);
}

// The Arrival event is sent only when the state really changed, and it is called outside the lock.
void VirtualMouse::plug(MouseUnit unit) {
    std::function<void(HotplugEvent)> hotplug;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->setPlugged(unit, true)) {
            hotplug = core_->hotplug;
        }
    }
    if (hotplug) {
        hotplug(HotplugEvent::Arrival);
    }
}

void VirtualMouse::unplug(MouseUnit unit) {
    std::function<void(HotplugEvent)> hotplug;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->setPlugged(unit, false)) {
            hotplug = core_->hotplug;
        }
    }
    if (hotplug) {
        hotplug(HotplugEvent::Removal);
    }
}

bool VirtualMouse::plugged(MouseUnit unit) const {
    std::lock_guard lock(core_->mutex);
    return core_->units[unitIndex(unit)].plugged;
}

void VirtualMouse::addForeignDevices() {
    std::lock_guard lock(core_->mutex);
    core_->foreign = true;
}

void VirtualMouse::setSensorCode(uint8_t code) {
    std::lock_guard lock(core_->mutex);
    core_->sensorCode = code;
}

void VirtualMouse::setBattery(uint8_t percent, uint8_t chargeState) {
    std::lock_guard lock(core_->mutex);
    core_->battery = percent;
    core_->charge = chargeState;
}

void VirtualMouse::setNotReadyAnswers(int count) {
    std::lock_guard lock(core_->mutex);
    core_->notReady = count;
}

// Nothing happens while the unit is unplugged.
void VirtualMouse::pressDpiButton(MouseUnit unit, uint8_t level, uint8_t rateCode) {
    std::vector<uint8_t> report(REPORT_SIZE, 0);
    report[push::reportId] = INPUT_REPORT_ID;
    report[push::kind] = push::changedKind;
    report[push::rateCode] = rateCode;
    report[push::level] = level;
    std::lock_guard lock(core_->mutex);
    Core::Unit& u = core_->units[unitIndex(unit)];
    if (!u.plugged) {
        return;
    }
    // The mouse plays what its buttons chose, and says so.
    u.firmware.dpi[0] = static_cast<uint8_t>((level << 4) | (u.firmware.dpi[0] & 0x0F));
    u.firmware.reportInterval = rateCode;
    core_->deliver(unit, report);
}

void VirtualMouse::pushRaw(MouseUnit unit, const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(core_->mutex);
    // A HID report always has at least one byte.
    if (core_->units[unitIndex(unit)].plugged && !bytes.empty()) {
        core_->deliver(unit, bytes);
    }
}

// The next count otherwise valid reports are refused, after their header and sequence have been
// checked.
void VirtualMouse::refuseWrites(int count) {
    std::lock_guard lock(core_->mutex);
    core_->refuse = count;
}

// Releasing wakes every waiting write, and each one then checks its unit again.
void VirtualMouse::holdWrites(bool hold) {
    std::lock_guard lock(core_->mutex);
    core_->writesHeld = hold;
    core_->writesReleased.notify_all();
}

int VirtualMouse::heldWrites() const {
    std::lock_guard lock(core_->mutex);
    return core_->writesWaiting;
}

// Blocked readers wake and return -1, and getFeature fails with EPIPE while this is set.
void VirtualMouse::failReads(bool fail) {
    std::lock_guard lock(core_->mutex);
    core_->readsFail = fail;
    core_->inputArrived.notify_all();
}

void VirtualMouse::unplugAfterReports(MouseUnit unit, int reports) {
    std::lock_guard lock(core_->mutex);
    core_->units[unitIndex(unit)].unplugAfter = reports;
}

VirtualFirmware VirtualMouse::firmware(MouseUnit unit) const {
    std::lock_guard lock(core_->mutex);
    return core_->units[unitIndex(unit)].firmware;
}

std::vector<VirtualTraceEntry> VirtualMouse::trace() const {
    std::lock_guard lock(core_->mutex);
    return core_->trace;
}

void VirtualMouse::clearTrace() {
    std::lock_guard lock(core_->mutex);
    core_->trace.clear();
}

std::vector<std::string> VirtualMouse::protocolErrors() const {
    std::lock_guard lock(core_->mutex);
    return core_->errors;
}

// Cancelled readers and readers opened before the last plug change are not counted.
int VirtualMouse::inputReaders(MouseUnit unit) const {
    std::lock_guard lock(core_->mutex);
    return static_cast<int>(
        std::count_if(core_->readers.begin(), core_->readers.end(), [&](const auto& reader) {
            return reader->unit == unit && !reader->cancelled &&
                   core_->alive(unit, reader->generation);
        }));
}

// Counts open handles of every interface and every unit.
int VirtualMouse::openHandles() const {
    std::lock_guard lock(core_->mutex);
    return core_->handles;
}

} // namespace varlo
