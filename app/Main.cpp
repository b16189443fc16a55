// varlo: the window. Chooses the platform, makes sure one window owns the data folder (a second
// start shows the first and creates nothing), builds the window on the real mouse or the virtual
// one, carries out varloctl's commands for it, and ends through one path that saves.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "app/AppOptions.h"
#include "device/WireTrace.h"
#include "device/hid/HidrawBackend.h"
#include "instance/FolderLock.h"
#include "instance/OwnerClient.h"
#include "instance/OwnerPaths.h"
#include "mainwindow/CVarloDlg.h"
#include "mainwindow/RemoteCommands.h"
#include "mainwindow/WindowIds.h"
#include "platform/InstanceServer.h"
#include "platform/UnixSignals.h"

using namespace varlo;

namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// On a Wayland session with XWayland the window goes to X11, where it may place its menus and
// drag itself; a platform the user chose stays.
bool choosePlatform() {
    if (set("QT_QPA_PLATFORM")) {
        return true;
    }
    if (set("WAYLAND_DISPLAY") && set("DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Another window already owns the folder: it was asked to show itself.
bool ownerShown(const OwnerPaths& paths) {
    OwnerConnection owner;
    return owner.Connect(paths.socket, std::chrono::seconds(1)) &&
           owner.AskToShow(std::chrono::seconds(1));
}

} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (const int status = ParseAppOptions(argc, argv, options); status >= 0) {
        return status;
    }
    if (!choosePlatform()) {
        std::fprintf(stderr, "varlo: no display (DISPLAY and WAYLAND_DISPLAY are unset); use "
                             "varloctl, or run varlo under xvfb-run\n");
        return 1;
    }
    if (options.dataDir.empty() && defaultDataFolder().empty()) {
        std::fprintf(stderr, "varlo: %s\n", kNoDataFolder);
        return 1;
    }
    // What ships with the program loads on the other cores from here on, even before the data
    // folder is known to be ours.
    StartupOptions startup;
    startup.exeFolder = executableFolder();
    ShippedPreload shipped =
        StartShippedPreload(SkinFolderBeside(QString::fromStdString(startup.exeFolder.string())));
    startup.dataFolder =
        options.dataDir.empty() ? defaultDataFolder() : std::filesystem::path(options.dataDir);
    startup.chosenDataFolder = chosenDataFolder(options.dataDir);
    // One window per data folder: a start on a folder that a window owns shows that window and
    // creates nothing; a varloctl busy with the folder is waited for.
    const OwnerPaths owner = OwnerPathsFor(startup.dataFolder);
    if (!owner) {
        std::fprintf(stderr, "varlo: %s\n", owner.error.c_str());
        return 1;
    }
    if (ownerShown(owner)) {
        return 0;
    }
    FolderLock folderLock;
    bool shownMeanwhile = false;
    if (!folderLock.Acquire(owner.lock, std::chrono::seconds(10), [&] {
            shownMeanwhile = ownerShown(owner);
            return !shownMeanwhile;
        })) {
        if (shownMeanwhile) {
            return 0;
        }
        std::fprintf(stderr, "varlo: %s is in use (%s); try again in a moment\n",
                     startup.dataFolder.c_str(),
                     folderLock.error() == "busy" ? "a varloctl holds it for over 10 seconds"
                                                  : folderLock.error().c_str());
        return 1;
    }
    // The files load on the other cores while the display is connected.
    auto preload = StartPreload(startup, std::move(shipped));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varlo"));
    QApplication::setDesktopFileName(QStringLiteral("varlo"));
    QApplication::setQuitOnLastWindowClosed(false);

    InstanceServer server;
    if (std::string error; !server.Listen(owner.socket, &error)) {
        // The window still works; varloctl then waits for the lock and says the folder is busy.
        std::fprintf(stderr, "varlo: %s\n", error.c_str());
    }

    RealClock clock;
    std::unique_ptr<HidBackend> backend;
    VirtualMouse* mouse = nullptr;
    try {
        if (options.device.simulate) {
            auto virtualMouse = MakeVirtualMouse(options.device, clock);
            mouse = virtualMouse.get();
            if (options.startUnplugged) {
                for (MouseUnit unit : {MouseUnit::Wired, MouseUnit::Receiver}) {
                    mouse->unplug(unit);
                }
            }
            backend = std::move(virtualMouse);
        } else {
            backend = std::make_unique<HidrawBackend>();
        }
    } catch (const SimulationOptionError& error) {
        std::fprintf(stderr, "varlo: %s\n", error.what());
        return 2;
    }

    WindowServices services;
    services.startup = startup;
    services.preload = preload;
    services.backend = backend.get();
    services.clock = &clock;
    services.startHidden = options.hidden;
    if (options.device.trace) {
        services.trace = [](int64_t ms, char direction, const uint8_t* data, size_t size,
                            int error) {
            static std::mutex traceMutex;
            std::lock_guard lock(traceMutex);
            std::cerr << FormatTraceLine(ms, direction, data, size, error) << std::endl;
        };
    }

    CVarloDlg window(std::move(services));
    if (options.benchFirstFrame) {
        window.onFirstFrame = [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-frame %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        };
    }
    window.Initialise();
    if (const std::string& refused = window.Startup().refused; !refused.empty()) {
        std::fprintf(stderr, "varlo: %s\n", refused.c_str());
        window.ShowNotice(QString::fromStdString(refused));
        return 1;
    }
    server.onShowRequest = [&window] { window.ShowMainWindow(); };
    RemoteCommands commands(window);
    server.onCommand = [&commands](const CommandRequest& request,
                                   std::shared_ptr<CommandReply> reply) {
        commands.Run(request, std::move(reply));
    };
    UnixSignals unixSignals([&window](int) { window.EndProgram(); });
    // The desktop session ends: what is pending is saved now, before it may kill the program.
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [&window](QSessionManager&) { window.Shutdown(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&window] { window.Shutdown(); });

    if (mouse != nullptr) {
        const MouseUnit unit = PushUnit(options.device);
        for (const std::string& text : options.device.pushes) {
            const SimulatedPush push = ParseSimulatedPush(text);
            QTimer::singleShot(static_cast<int>(push.seconds * 1000), &app, [mouse, unit, push] {
                mouse->pressDpiButton(unit, push.level, push.rateCode);
            });
        }
        if (options.unplugAfter >= 0) {
            QTimer::singleShot(static_cast<int>(options.unplugAfter * 1000), &app, [mouse] {
                for (MouseUnit plugged : {MouseUnit::Wired, MouseUnit::Receiver}) {
                    if (mouse->plugged(plugged)) {
                        mouse->unplug(plugged);
                    }
                }
            });
        }
        if (options.plugAfter >= 0) {
            const std::string devices = options.device.devices;
            QTimer::singleShot(static_cast<int>(options.plugAfter * 1000), &app, [mouse, devices] {
                if (devices != "receiver") {
                    mouse->plug(MouseUnit::Wired);
                }
                if (devices != "wired") {
                    mouse->plug(MouseUnit::Receiver);
                }
            });
        }
    }
    const int status = app.exec();
    window.Shutdown();
    return status;
}
