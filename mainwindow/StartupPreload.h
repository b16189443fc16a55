// What the window needs before it can show anything, loaded on other cores while the program
// connects to the display: the start-up load of the files but the macro library (which the
// window reads after, settings/StartupLibrary), the decoded skin images and the background. The
// window takes it, or loads the same itself.
#pragma once

#include <QImage>
#include <future>
#include <memory>
#include <vector>

#include "macros/MacroLibrary.h"
#include "platform/Images.h"
#include "platform/RunLengthImage.h"
#include "settings/DpiTable.h"
#include "settings/SettingsStore.h"
#include "settings/StartupLibrary.h"
#include "settings/StartupLoad.h"

namespace varlo {

struct StartupBundle {
    SettingsStore store;
    DpiTable table;
    StartupReport report;
    std::vector<ImagePtr> skins; // held until the controls hold their own
    RunLengthImage background;
    COLORREF backgroundColor = 0;
    double backgroundStep = 1; // the scale step the background was drawn for
};

struct ShippedPictures {
    std::vector<ImagePtr> skins;
    RunLengthImage background;
    COLORREF backgroundColor = 0;
    double backgroundStep = 1;
};

// The main background is drawn for every scale step, at the window's size there: the step of a
// total scale (device pixels per design unit), 1 for a total that is no step (the design's
// picture stretched), and the picture's size at a step.
double BackgroundStepFor(double totalScale);
QSize BackgroundSizeAt(double step, int designWidth, int designHeight);
// Held as runs of its palette colours, with its mean colour. Usable before the application
// exists.
void LoadBackground(double step, RunLengthImage& background, COLORREF& meanColour);

// What ships with the program (the first frame's skins, the background, the font
// configuration), which may load before the data folder is known to be ours. `step` is the scale
// step the window is expected to take (0: asked of the X server, platform/StartStepGuess): its
// pictures are decoded; the window decodes its own where it takes another.
struct ShippedPreload {
    std::future<ShippedPictures> pictures;
    std::future<void> fonts;
};
ShippedPreload StartShippedPreload(QString skinFolder, double step = 0);

// The files are loaded at scale 1 (the screen is not known yet): the language's font height is
// multiplied by the real scale when the window takes the bundle. May start before the
// QApplication exists, and only once the data folder is ours.
std::shared_future<std::shared_ptr<StartupBundle>> StartPreload(StartupOptions options,
                                                                ShippedPreload shipped);
std::shared_future<std::shared_ptr<StartupBundle>> StartPreload(StartupOptions options,
                                                                QString skinFolder);

// The library's load as the window's loader runs it: giving way to the thread that draws.
LibraryLoad LoadLibraryGivingWay(const std::filesystem::path& libraryFile);

} // namespace varlo
