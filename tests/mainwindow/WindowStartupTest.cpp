#include <QScreen>

#include "WindowFixture.h"
#include "mainwindow/WindowIds.h"
#include "ui/CComboButton.h"

using namespace varlo;

using WindowStartup = varlo::test::WindowFixture;

namespace {

// What the window's backing store holds: what its flushes put on the screen.
QImage OnScreen(QWidget& window) {
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

class FirstFrameOnScreen : public varlo::test::WindowFixture {
protected:
    // Starts the window and does `meanwhile` before its first paint; gives what the first flush
    // left on screen and what a full repaint draws right after it.
    std::pair<QImage, QImage> FirstFlushAndRepaint(const std::function<void()>& meanwhile) {
        settleAfterStart = false;
        Start();
        meanwhile();
        QCoreApplication::processEvents(); // the expose and the first paint
        QImage first = OnScreen(*window);
        window->repaint();
        return {first, OnScreen(*window)};
    }
};

} // namespace

TEST_F(FirstFrameOnScreen, TheFirstFlushShowsTheWindowDrawnBeforeItShowed) {
    const auto [first, repainted] = FirstFlushAndRepaint([] {});
    ASSERT_EQ(first.size(), window->size());
    EXPECT_TRUE(first == repainted);
}

TEST_F(FirstFrameOnScreen, AChangeBeforeTheFirstPaintIsOnTheFirstFlush) {
    bool checkedBefore = false;
    const auto [first, repainted] = FirstFlushAndRepaint([&] {
        const QImage before = window->RenderToImage();
        ClickDesign(57, 666); // "Lights off while moving"
        checkedBefore = before == window->RenderToImage();
    });
    EXPECT_FALSE(checkedBefore) << "the click changed nothing";
    EXPECT_TRUE(first == repainted);
}

TEST_F(WindowStartup, InitialisesInOrderAndShowsTheActiveProfile) {
    Start();
    EXPECT_EQ(
        window->InitSteps(),
        (std::vector<std::string>{"screen", "language", "library", "configuration", "dpi-table",
                                  "controls", "background", "placed", "refresh", "device-events",
                                  "device-image", "scan", "notice-timer", "shown", "tray"}));
    int controls = 0;
    for (const auto& group : window->controlGroups) {
        controls += static_cast<int>(group.size());
    }
    EXPECT_EQ(controls, 157);
    EXPECT_EQ(window->controlGroups[1].size(), 40U);
    EXPECT_EQ(window->controlGroups[2].size(), 21U);
    EXPECT_EQ(window->controlGroups[3].size(), 19U);
    EXPECT_EQ(window->controlGroups[4].size(), 9U);
    // Default names and labels come from the language file, loaded before the profiles.
    auto* box = window->Find<CComboButton>(ids::FirstButtonBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->displayText, QStringLiteral("Left click"));
    EXPECT_EQ(Profile().settingValue(PS_ProfileName), u"Profile 1");
}
