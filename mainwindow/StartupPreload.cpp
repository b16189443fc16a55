#include "mainwindow/StartupPreload.h"

namespace varlo {

std::shared_future<std::shared_ptr<StartupBundle>>
StartPreload(StartupOptions options, QString skinFolder, std::shared_future<void> applicationMade) {
    // Before the QApplication exists no loader may touch Qt: the first thread that does becomes
    // Qt's main thread, and the image readers look up their plug-ins through the library paths
    // that the application's constructor rebuilds. The files load at once, the images wait.
    auto waitForApplication = [applicationMade] {
        if (applicationMade.valid()) {
            applicationMade.wait();
        }
    };
    auto files = std::async(std::launch::async, [options, waitForApplication] {
        auto bundle = std::make_shared<StartupBundle>();
        StartupOptions atScaleOne = options;
        atScaleOne.uiScale = 1.0F;
        bundle->report = StartupLoad(bundle->store, *bundle->library, bundle->table, atScaleOne);
        waitForApplication();
        bundle->background = QImage(QStringLiteral(":/bmp/364.png"));
        AverageColor(bundle->background, bundle->backgroundColor);
        return bundle;
    });
    auto skins =
        std::async(std::launch::async, [folder = std::move(skinFolder), waitForApplication] {
            waitForApplication();
            return PreloadSkinImages(folder);
        });
    return std::async(std::launch::deferred,
                      [files = std::move(files), skins = std::move(skins)]() mutable {
                          std::shared_ptr<StartupBundle> bundle = files.get();
                          bundle->skins = skins.get();
                          return bundle;
                      })
        .share();
}

} // namespace varlo
