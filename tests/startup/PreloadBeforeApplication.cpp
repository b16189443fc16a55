// The window starts loading its files and images on other threads before the QApplication
// exists. A loader thread that touches Qt first must not become Qt's main thread: Qt then
// treats the real main thread as a worker. Run as its own program, without a QApplication
// made beforehand, and with the loaders finished before the application is made, so that
// the fault shows every time.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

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
    auto preload = varlo::StartPreload(startup, QStringLiteral(SKIN_FOLDER));
    const auto bundle = preload.get();
    qInstallMessageHandler(Catch);
    QApplication app(argc, argv);
    if (warnedAboutMainThread || bundle->background.isNull()) {
        std::fprintf(stderr, "%s\n",
                     warnedAboutMainThread ? "a loader thread became Qt's main thread"
                                           : "the background did not load");
        return 1;
    }
    std::puts("the thread that made the application is Qt's main thread");
    return 0;
}
