// The window's scale follows the screen it is on: moved to a screen whose work area or device
// pixel ratio asks for another step, the controls are built again at the new scale, with the
// sections that were open still open and the pages showing what they showed.
#include <QWindow>

#include "mainwindow/CVarloDlg.h"
#include "mainwindow/SectionHeaders.h"
#include "platform/UiGlobals.h"
#include "ui/CCheckButton.h"

namespace varlo {

void CVarloDlg::FollowScreens() {
    if (services_.uiScale > 0) {
        return; // a scale given by the program (pictures, tests) stays
    }
    winId();
    QObject::connect(windowHandle(), &QWindow::screenChanged, this,
                     [this](QScreen* screen) { OnScreenChanged(screen); });
}

void CVarloDlg::OnScreenChanged(QScreen* screen) {
    metrics_ = QueryScreenMetrics(screen);
    ui().dpiScale = metrics_.dpiScale();
    const float scale = metrics_.uiScaleFor(QSize(kDesignWidth, kDesignHeight));
    if (scale != ui().uiScale) {
        Rescale(scale);
    }
}

void CVarloDlg::Rescale(float scale) {
    const OpenSections open = openSections();
    ui().uiScale = scale;
    ui().controlFontHeight = static_cast<int>(static_cast<float>(fontHeightAtOne_) * scale);
    store_.texts.font.controlFontHeight = ui().controlFontHeight;
    windowWidth = scaled(kDesignWidth, scale);
    windowHeight = scaled(kDesignHeight, scale);
    setFixedSize(windowWidth, windowHeight);
    controlsCreated_ = false;
    RecreateControls();
    const std::pair<int, bool> flags[] = {
        {ids::DpiHeader, open.dpi},           {ids::LightingHeader, open.lighting},
        {ids::PollingHeader, open.polling},   {ids::LiftOffHeader, open.liftOff},
        {ids::DebounceHeader, open.debounce}, {ids::PointerHeader, open.pointer}};
    for (const auto& [header, isOpen] : flags) {
        if (auto* check = Find<CCheckButton>(header)) {
            check->checked = isOpen ? 1 : 0;
        }
    }
    ShowOpenSections();
    RefreshPages();
    // Whole on the new screen's work area, where it fits.
    const QRect area = metrics_.workArea;
    QPoint at = pos();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    move(at);
    ++rescales;
}

} // namespace varlo
