// The window starts loading its files and images on other threads before the QApplication
// exists. A loader that touches Qt's application state then becomes Qt's main thread, or uses
// plug-in paths and a thread pool while the application's constructor sets them up (a crash now
// and then). Run as its own program, without a QApplication made beforehand: the loaders finish
// before the application is made, so that any such touch shows every time.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>

#include "mainwindow/StartupPreload.h"

namespace {
bool warnedAboutMainThread = false;
void Catch(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("main() thread"))) {
        warnedAboutMainThread = true;
    }
}
// The pictures the loader decodes: the skins shown before anything is pressed or chosen.
size_t PreloadedSkinCount() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SKIN_FOLDER)) {
        if (varlo::DecodedAhead(entry.path().filename().string())) {
            ++count;
        }
    }
    return count;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    varlo::StartupOptions startup;
    startup.dataFolder = data.path().toStdString();
    startup.languageSeedFolder = SOURCE_RESOURCES "/lang";
    const auto bundle = varlo::StartPreload(startup, QStringLiteral(SKIN_FOLDER)).get();
    qInstallMessageHandler(Catch);
    QApplication app(argc, argv);
    const size_t expected = PreloadedSkinCount();
    if (warnedAboutMainThread || bundle->background.isNull() || expected < 50 ||
        bundle->skins.size() != expected) {
        std::fprintf(stderr, "%s\n",
                     warnedAboutMainThread ? "a loader touched Qt before the application existed"
                                           : "the background or the skins did not load");
        return 1;
    }
    std::puts("the loaders left Qt alone; the application's thread is Qt's main thread");
    return 0;
}
