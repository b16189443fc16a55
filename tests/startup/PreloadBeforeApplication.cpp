// The window starts loading its files and images on other threads before the QApplication
// exists. A loader that touches Qt then becomes Qt's main thread, or reads the plug-in paths
// while the application's constructor rebuilds them (a crash now and then). Run as its own
// program, without a QApplication made beforehand; the application is made only once the
// loaders had all the time they need, so that a loader that does not wait shows every time.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "mainwindow/StartupPreload.h"

namespace {
bool warnedAboutMainThread = false;
void Catch(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("main() thread"))) {
        warnedAboutMainThread = true;
    }
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    varlo::StartupOptions startup;
    startup.dataFolder = data.path().toStdString();
    startup.languageSeedFolder = SOURCE_RESOURCES "/lang";
    std::promise<void> applicationMade;
    auto preload = varlo::StartPreload(startup, QStringLiteral(SKIN_FOLDER),
                                       applicationMade.get_future().share());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    qInstallMessageHandler(Catch);
    QApplication app(argc, argv);
    applicationMade.set_value();
    const auto bundle = preload.get();
    if (warnedAboutMainThread || bundle->background.isNull()) {
        std::fprintf(stderr, "%s\n",
                     warnedAboutMainThread ? "a loader touched Qt before the application existed"
                                           : "the background did not load");
        return 1;
    }
    std::puts("the loaders waited for the application; its thread is Qt's main thread");
    return 0;
}
