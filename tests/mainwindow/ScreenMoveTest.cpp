// The window on a desk of three screens side by side (Qt's offscreen platform set up by
// three_screens.json, from the suite's entry ScreenMove.OnThreeScreens): moved onto another
// screen it takes that screen's step, its size there and the pictures drawn for it.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "WindowFixture.h"
#include "platform/Images.h"

namespace varlo::test {
namespace {

class ScreenMove : public WindowFixture {};

TEST_F(ScreenMove, AWindowMovedToAnotherScreenTakesThatScreensScale) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() != 3) {
        GTEST_SKIP() << "run on the three-screen platform (ScreenMove.OnThreeScreens)";
    }
    Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto named = [&](const char* name) {
        for (QScreen* screen : screens) {
            if (screen->name() == QLatin1String(name)) {
                return screen;
            }
        }
        return static_cast<QScreen*>(nullptr);
    };
    struct Case {
        const char* screen;
        QSize size;  // the window's, whole on that screen
        int density; // the skin pictures it draws from
    };
    // It starts on the primary screen, the 4K one: the step goes down, then up twice.
    ASSERT_EQ(window->windowHandle()->screen(), named("4k"));
    const Case cases[] = {
        {"small", {1127, 740}, 1}, {"full-hd", {1408, 925}, 2}, {"4k", {2817, 1850}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        QScreen* screen = named(c.screen);
        ASSERT_NE(screen, nullptr);
        const int before = window->rescales;
        window->move(screen->geometry().topLeft() + QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return window->windowHandle()->screen() == screen && window->rescales > before;
        }));
        EXPECT_EQ(window->size(), c.size);
        EXPECT_EQ(ui().imageDensity, c.density);
        EXPECT_TRUE(screen->availableGeometry().contains(window->geometry()));
    }
}

} // namespace
} // namespace varlo::test
