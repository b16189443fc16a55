#include "mainwindow/StartupPreload.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>

#include "desktop/ScaleSteps.h"
#include "platform/FontConfiguration.h"
#include "platform/StartStepGuess.h"

namespace varlo {

namespace {
// The loaders give way to the thread connecting to the display: they have more than one core's
// worth of work between them, and the window waits for the slowest of the four.
void yieldToTheMainThread() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}
} // namespace

double BackgroundStepFor(double totalScale) {
    for (const double step : kScaleSteps) {
        if (std::abs(totalScale - step) < 0.01) {
            return step;
        }
    }
    return 1;
}

QSize BackgroundSizeAt(double step, int designWidth, int designHeight) {
    // Truncated, as every scaled design coordinate is.
    return QSize(static_cast<int>(designWidth * step), static_cast<int>(designHeight * step));
}

void LoadBackground(double step, RunLengthImage& background, COLORREF& meanColour) {
    const QString name =
        step == 1 ? QStringLiteral(":/bmp/364.png") : QStringLiteral(":/bmp/364@%1x.png").arg(step);
    // Held as runs: the indices go once their mean colour is taken.
    const QImage indices = DecodePngResource(name, PngPalette::Kept);
    AverageColor(indices, meanColour);
    background = RunLengthImage(indices);
}

ShippedPreload StartShippedPreload(QString skinFolder, double step) {
    // This runs before the QApplication exists, so nothing here may touch Qt's application
    // state: the first thread that asks for its thread data becomes Qt's main thread, and Qt's
    // image readers and conversions use plug-in paths and a thread pool the application's
    // constructor sets up (a crash now and then). Images are decoded with libpng instead.
    ShippedPreload shipped;
    shipped.pictures = std::async(std::launch::async, [folder = std::move(skinFolder), step] {
        yieldToTheMainThread();
        ShippedPictures pictures;
        const double expected = step > 0 ? step : GuessStartStep(1127, 740);
        pictures.backgroundStep = BackgroundStepFor(expected);
        LoadBackground(pictures.backgroundStep, pictures.background, pictures.backgroundColor);
        pictures.skins = PreloadSkinImages(folder, SkinDensityFor(expected));
        return pictures;
    });
    shipped.fonts = std::async(std::launch::async, [] {
        yieldToTheMainThread();
        LoadFontConfiguration();
    });
    return shipped;
}

std::shared_future<std::shared_ptr<StartupBundle>> StartPreload(StartupOptions options,
                                                                ShippedPreload shipped) {
    auto files = std::async(std::launch::async, [options] {
        yieldToTheMainThread();
        auto bundle = std::make_shared<StartupBundle>();
        StartupOptions atScaleOne = options;
        atScaleOne.uiScale = 1.0F;
        bundle->report = StartupLoadSettings(bundle->store, bundle->table, atScaleOne);
        return bundle;
    });
    return std::async(std::launch::deferred,
                      [files = std::move(files), shipped = std::move(shipped)]() mutable {
                          std::shared_ptr<StartupBundle> bundle = files.get();
                          ShippedPictures pictures = shipped.pictures.get();
                          bundle->skins = std::move(pictures.skins);
                          bundle->background = std::move(pictures.background);
                          bundle->backgroundColor = pictures.backgroundColor;
                          bundle->backgroundStep = pictures.backgroundStep;
                          shipped.fonts.get();
                          return bundle;
                      })
        .share();
}

std::shared_future<std::shared_ptr<StartupBundle>> StartPreload(StartupOptions options,
                                                                QString skinFolder) {
    return StartPreload(std::move(options), StartShippedPreload(std::move(skinFolder)));
}

LibraryLoad LoadLibraryGivingWay(const std::filesystem::path& libraryFile) {
    yieldToTheMainThread();
    return LoadStartupLibrary(libraryFile);
}

} // namespace varlo
