// What the window needs before it can show anything, loaded on other cores while the program
// connects to the display: the start-up load of the files (the one varloctl uses), the decoded
// skin images and the background. The window takes it, or loads the same itself.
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
#include "settings/StartupLoad.h"

namespace varlo {

struct StartupBundle {
    SettingsStore store;
    std::unique_ptr<MacroLibrary> library = std::make_unique<MacroLibrary>();
    DpiTable table;
    StartupReport report;
    std::vector<ImagePtr> skins; // held until the controls hold their own
    RunLengthImage background;
    COLORREF backgroundColor = 0;
};

struct ShippedPictures {
    std::vector<ImagePtr> skins;
    RunLengthImage background;
    COLORREF backgroundColor = 0;
};

// What ships with the program (the first frame's skins, the background, the font
// configuration), which may load before the data folder is known to be ours.
struct ShippedPreload {
    std::future<ShippedPictures> pictures;
    std::future<void> fonts;
};
ShippedPreload StartShippedPreload(QString skinFolder);

// The files are loaded at scale 1 (the screen is not known yet): the language's font height is
// multiplied by the real scale when the window takes the bundle. May start before the
// QApplication exists, and only once the data folder is ours.
std::shared_future<std::shared_ptr<StartupBundle>> StartPreload(StartupOptions options,
                                                                ShippedPreload shipped);
std::shared_future<std::shared_ptr<StartupBundle>> StartPreload(StartupOptions options,
                                                                QString skinFolder);

} // namespace varlo
