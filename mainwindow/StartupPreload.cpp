#include "mainwindow/StartupPreload.h"

#include <QThread>

namespace varlo {

std::shared_future<std::shared_ptr<StartupBundle>> StartPreload(StartupOptions options,
                                                                QString skinFolder) {
    // Qt takes the first thread that asks for its thread data as its main thread; the loaders
    // below touch Qt before the QApplication exists, so the caller asks first.
    QThread::currentThread();
    auto files = std::async(std::launch::async, [options] {
        auto bundle = std::make_shared<StartupBundle>();
        StartupOptions atScaleOne = options;
        atScaleOne.uiScale = 1.0F;
        bundle->report = StartupLoad(bundle->store, *bundle->library, bundle->table, atScaleOne);
        bundle->background = QImage(QStringLiteral(":/bmp/364.png"));
        AverageColor(bundle->background, bundle->backgroundColor);
        return bundle;
    });
    auto skins = std::async(std::launch::async,
                            [folder = std::move(skinFolder)] { return PreloadSkinImages(folder); });
    return std::async(std::launch::deferred,
                      [files = std::move(files), skins = std::move(skins)]() mutable {
                          std::shared_ptr<StartupBundle> bundle = files.get();
                          bundle->skins = skins.get();
                          return bundle;
                      })
        .share();
}

} // namespace varlo
