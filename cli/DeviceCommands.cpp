/*
 * Registers the device subcommands: devices, status, apply, reset and watch. Each callback starts
 * the device through the context and ends with finishDevice, so what is pending is saved and
 * reports the mouse refused fail the command. All of them except devices also require a connected
 * mouse. watch either hands its two callbacks to the host window or, running alone, drives the
 * session itself in 100 ms steps. When simulating, each step also advances the virtual clock and
 * presses the simulated buttons.
 */
#include <csignal>
#include <sstream>

#include "cli/Commands.h"
#include "common/Utf16.h"
#include "device/ReportFrame.h"
#include "settings/ReportRates.h"

namespace varlo::cli {

namespace {

// Written by the SIGINT handler and polled by watch's loop; a volatile sig_atomic_t is the type a
// signal handler may write.
volatile std::sig_atomic_t interrupted = 0;

// Lower-case and zero-padded to four digits: 0x248a prints "248a" and 0x1 prints "0001".
std::string hex4(uint16_t value) {
    std::ostringstream out;
    out << std::hex << std::nouppercase;
    out.width(4);
    out.fill('0');
    out << value;
    return out.str();
}

const char* chargeText(int state) {
    // Only 1 and 2 are named; 0 and any other value read as on battery.
    return state == 1 ? "charging" : state == 2 ? "charged" : "on battery";
}

Json statusJson(CliContext& context) {
    const DeviceLink& link = context.link();
    return Json{{"sensorId", toUtf8(sensorHexText(context.store.sensorId))},
                {"sensorCode", link.sensorCode()},
                {"battery", link.batteryLevel()},
                {"chargeState", link.chargeState()}};
}

std::string statusText(CliContext& context) {
    const DeviceLink& link = context.link();
    std::ostringstream out;
    // std::hex is switched on only for the code and std::dec restores decimal, so code 0x35 and
    // battery 10 print "code 0x35), battery 10%".
    out << "sensor " << toUtf8(sensorHexText(context.store.sensorId)) << " (code 0x" << std::hex
        << link.sensorCode() << std::dec << "), battery " << link.batteryLevel() << "%, "
        << chargeText(link.chargeState());
    return out.str();
}

void devices(CliContext& context) {
    context.startDevice();
    const std::vector<HidInterfaceInfo> interfaces = context.hidBackend().enumerate();
    const DeviceLink& link = context.link();
    bool noAccess = false;
    if (context.json) {
        Json list = Json::array();
        for (size_t i = 0; i < interfaces.size(); ++i) {
            const HidInterfaceInfo& info = interfaces[i];
            list.push_back({{"index", i},
                            {"path", info.path},
                            {"vendor", hex4(info.vendor)},
                            {"product", hex4(info.product)},
                            {"inputLength", info.inputLength},
                            {"featureLength", info.featureLength},
                            {"role", RoleName(RoleOf(info, *context.store.mouse))}});
        }
        context.print(Json{{"interfaces", list},
                           {"wiredPresent", link.wiredPresent() ? 1 : 0},
                           {"receiverPresent", link.receiverPresent() ? 1 : 0}});
        return;
    }
    std::ostringstream out;
    if (!interfaces.empty()) {
        out << "index  vendor:product  input  feature  role              path\n";
    }
    for (size_t i = 0; i < interfaces.size(); ++i) {
        const HidInterfaceInfo& info = interfaces[i];
        const InterfaceRole role = RoleOf(info, *context.store.mouse);
        std::string roleText = RoleName(role);
        // Only in text mode, and only for interfaces that are not Ignored, is an open tried; a
        // failure marks the row and picks the hint below when no mouse is connected.
        if (role != InterfaceRole::Ignored && !context.hidBackend().open(info.path)) {
            roleText += " (no access)";
            noAccess = true;
        }
        // A stream's width covers only the next insertion, so each column sets it again; std::left
        // for the role is switched back to std::right for the next row's index.
        out.width(5);
        out << i << "  " << hex4(info.vendor) << ":" << hex4(info.product) << "  ";
        out.width(5);
        out << info.inputLength << "  ";
        out.width(7);
        out << info.featureLength << "  ";
        out.width(16);
        out << std::left << roleText << std::right << "  " << info.path << '\n';
    }
    // A connected link wins over the no-access hint, even if some node could not be opened.
    if (link.connected()) {
        out << "Mouse: " << (link.wiredPresent() ? "on its cable" : "")
            << (link.wiredPresent() && link.receiverPresent() ? " and " : "")
            << (link.receiverPresent() ? "through its receiver" : "") << '\n';
    } else if (noAccess) {
        out << "The mouse is there but its hidraw nodes cannot be opened: install the udev rule "
               "(see README) and plug the mouse in again.\n";
    } else {
        out << "No Varlo mouse found (USB vendor 248a, product 5b2e on the cable or 5b2f for the "
               "receiver).\n";
    }
    context.print(out.str());
}

void printEvent(const CliContext& context, const Json& json, const std::string& text) {
    if (context.json) {
        context.print(json);
    } else {
        context.print(text + "\n");
    }
}

void watch(CliContext& context, double seconds) {
    context.startDevice();
    context.requireMouse();
    const auto onPush = [&context] {
        const ProfileRecord& profile = context.store.activeProfile();
        // The stored level counts from 0, so it is shown plus one: stored level 2 prints "DPI
        // level 3".
        const int level = profile.dpi.currentDpiLevel + 1;
        const char* rate = ReportRateAt(profile.pollingRate[0]).text;
        printEvent(context, Json{{"event", "push"}, {"level", level}, {"rate", rate}},
                   "push: DPI level " + std::to_string(level) + ", report rate " + rate);
    };
    const auto onStatus = [&context] {
        Json json = statusJson(context);
        json["event"] = "status";
        printEvent(context, json, "status: " + statusText(context));
    };
    // Inside the window, the host's watch owns the timing, the loop and stopping; nothing below
    // runs.
    if (context.host != nullptr) {
        context.host->watch(seconds, onPush, onStatus);
        return;
    }
    DeviceSession& session = *context.session;
    session.onPush = onPush;
    session.onStatus = onStatus;

    // Pushes of the virtual mouse's own buttons, 100 ms apart.
    std::vector<SimulatedPush> pushes;
    // Parsed before any waiting, so bad --sim-push text fails at once as a CommandError with
    // status 1.
    try {
        for (const std::string& text : context.device.pushes) {
            pushes.push_back(ParseSimulatedPush(text));
        }
    } catch (const SimulationOptionError& error) {
        throw CommandError{error.what()};
    }
    VirtualMouse* mouse = context.virtualMouse;
    const MouseUnit unit = PushUnit(context.device);
    if (mouse != nullptr) {
        // Waits up to 5 s for something to read the virtual unit's input, so the presses are not
        // sent before anything reads them.
        session.waitFor([&] { return mouse->inputReaders(unit) > 0; }, std::chrono::seconds(5));
    }
    if (seconds <= 0) {
        // Without --seconds, a simulation runs one 100 ms step per push plus one second (3 pushes
        // give 1.3 s, 13 steps); a real mouse gets 1e9 s, in effect until Ctrl-C.
        seconds = mouse != nullptr ? 0.1 * static_cast<double>(pushes.size()) + 1.0 : 1e9;
    }
    std::signal(SIGINT, [](int) { interrupted = 1; });
    // Truncated to whole 100 ms steps: 0.25 s gives 2 steps.
    const auto steps = static_cast<int64_t>(seconds * 10);
    size_t nextPush = 0;
    for (int64_t step = 1; step <= steps && interrupted == 0; ++step) {
        if (mouse != nullptr) {
            // Simulated time only moves when advanced here, one step at a time.
            static_cast<VirtualClock&>(*context.clock).advance(100);
            if (nextPush < pushes.size()) {
                // The count from before the press lets the wait below end only once the session
                // has shown this press, or after 5 s.
                const int shown = session.osdShown;
                mouse->pressDpiButton(unit, pushes[nextPush].level, pushes[nextPush].rateCode);
                ++nextPush;
                session.waitFor([&] { return session.osdShown > shown; }, std::chrono::seconds(5));
            }
        } else {
            // For a real mouse this wait is the step's 100 ms pause, cut short by Ctrl-C.
            session.waitFor([] { return interrupted != 0; }, std::chrono::milliseconds(100));
        }
        // Once every 10 steps, i.e. once per second of watch time.
        if (step % 10 == 0) {
            session.tick();
        }
        // Every step sends what was scheduled, so replies and pushes are handled as they come.
        session.settle();
    }
}

} // namespace

void addDeviceCommands(CLI::App& app, CliContext& context) {
    app.add_subcommand("devices", "every HID interface and the role it plays")
        ->callback([&context] {
            devices(context);
            context.finishDevice();
        });

    app.add_subcommand("status", "the mouse's sensor and battery")->callback([&context] {
        context.startDevice();
        context.requireMouse();
        if (!context.statusKnown()) {
            throw CommandError{"the mouse did not answer the status request"};
        }
        if (context.json) {
            context.print(statusJson(context));
        } else {
            context.print(statusText(context) + "\n");
        }
        context.finishDevice();
    });

    CLI::App* apply = app.add_subcommand("apply", "send the active profile to the mouse");
    apply->add_flag("--full", context.args.full,
                    "send every group and macro, not only what differs");
    apply->callback([&context] {
        context.startDevice();
        context.requireMouse();
        DeviceLink& link = context.link();
        if (context.args.full) {
            // With --full, the image of the mouse is forgotten so every group goes out, not only
            // what differs.
            link.ForgetDeviceImage();
        }
        // The four groups are scheduled, settle sends them, and finishDevice fails the command on
        // refused reports.
        for (ReportGroup group : {ReportGroup::Buttons, ReportGroup::Main, ReportGroup::Power,
                                  ReportGroup::MotionWake}) {
            link.ScheduleApply(group);
        }
        context.settle();
        context.finishDevice();
    });

    app.add_subcommand("reset", "restore the mouse's factory settings (active profile too)")
        ->callback([&context] {
            context.startDevice();
            context.requireMouse();
            // A failed factory reset goes through requireSaved, so it throws and the command exits
            // 1.
            CliContext::requireSaved(context.link().FactoryReset());
            context.finishDevice();
        });

    CLI::App* watchCommand =
        app.add_subcommand("watch", "show DPI and rate changes made on the mouse, and its status");
    watchCommand->add_option("--seconds", context.args.seconds, "how long (default: until Ctrl-C)");
    watchCommand->callback([&context] {
        watch(context, context.args.seconds);
        context.finishDevice();
    });
}

} // namespace varlo::cli
