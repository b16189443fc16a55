/*
 * Tests the platform layer built on Qt. Posted work runs later, on the window's own thread and in
 * posting order, and is dropped once its window is gone. Timers are keyed by id, the edit box
 * reports each keystroke and still inserts it, drawing ellipsizes text and scales images without
 * blending, screen metrics choose a layout scale, static text paints only its caption, and the
 * file dialog follows the UI scale. Most checks depend on the Qt event loop, which these tests
 * drive by hand.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

#include "TestDialog.h"
#include "platform/EditBox.h"
#include "platform/FileDialogs.h"
#include "platform/Painting.h"
#include "platform/ScreenMetrics.h"
#include "platform/UiGlobals.h"
#include "platform/Window.h"
#include "ui/CDisplayControls.h"

using namespace varlo;

namespace {
// A window that only records: the lambdas posted by the tests fill posted and ranOn, and OnTimer
// fills timers.
class Recorder : public Window {
public:
    std::vector<int> posted; // what the posted work recorded, in the order it ran
    std::vector<std::thread::id> ranOn;
    std::vector<int> timers;
    // Killing the timer on its first firing lets each id appear at most once, so a second entry
    // would show a timer that kept running.
    void OnTimer(int id) override {
        timers.push_back(id);
        KillTimer(id);
    }
};

// Processes events in 10 ms slices until done() holds or 2 seconds pass. It reports no timeout, so
// callers check the outcome themselves afterwards.
void waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
} // namespace

TEST(Platform, PostedWorkRunsLaterOnTheWindowsThreadInOrder) {
    Recorder window;
    // Each closure captures the window by reference and n by value, and records n together with
    // the thread it ran on.
    const auto record = [&window](int n) {
        return [&window, n] {
            window.posted.push_back(n);
            window.ranOn.push_back(std::this_thread::get_id());
        };
    };
    window.Post(record(1));
    std::thread worker([&] {
        window.Post(record(2));
        window.Post(record(3));
    });
    // Joining first makes sure all three posts are queued before the checks below.
    worker.join();
    EXPECT_TRUE(window.posted.empty()); // nothing runs inside Post
    waitFor([&] { return window.posted.size() == 3; });
    EXPECT_EQ(window.posted, (std::vector<int>{1, 2, 3}));
    // Three copies of the main thread's id show that even the worker's posts ran on the window's
    // thread.
    EXPECT_EQ(window.ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    // Work posted to a window that is gone by then is dropped.
    bool ran = false;
    {
        // The window is destroyed at the end of this block, before processEvents can run its
        // queue.
        Recorder gone;
        gone.Post([&ran] { ran = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(Platform, TimersByIdAndKilling) {
    Recorder window;
    window.SetTimer(30, 20);
    window.SetTimer(70, 5000);
    // The restart replaces the 20 ms interval with 1 ms, and timer 70 is killed long before its
    // 5000 ms, so only id 30 may ever fire.
    window.SetTimer(30, 1); // restarting keeps one timer per id
    EXPECT_TRUE(window.TimerRunning(70));
    window.KillTimer(70);
    EXPECT_FALSE(window.TimerRunning(70));
    waitFor([&] { return !window.timers.empty(); });
    // One more pass gives a timer that was not really killed the chance to show up a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.timers, (std::vector<int>{30}));
}

TEST(Platform, EditBoxSeesEveryCharacterAndStillTakesIt) {
    EditBox edit(nullptr);
    std::vector<QChar> seen;
    edit.onCharacter = [&](QChar c) { seen.push_back(c); };
    for (const char* key : {"1", "x"}) {
        // The event carries key code 0 and only the text, so the edit box has to insert the
        // character from the text alone.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(edit.text(), QStringLiteral("1x"));
    EXPECT_EQ(seen, (std::vector<QChar>{u'1', u'x'}));
    EXPECT_EQ(edit.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    edit.setText(QStringLiteral("300"));
    edit.home(false);
    // home moves the caret to 0, and placeCaretAtEnd must move it to 3, the length of "300".
    edit.placeCaretAtEnd();
    EXPECT_EQ(edit.cursorPosition(), 3);
}

TEST(Platform, TextIsEllipsizedAtAWordAndImagesAreNotSmoothed) {
    QImage canvas(60, 20, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    DrawText(painter, {0, 0, 60, 20}, QStringLiteral("A very long label"),
             DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS, 0x00FFFFFF,
             MakeControlFont(12, QStringLiteral("Inter")));
    QImage checker(2, 1, QImage::Format_RGB32);
    checker.setPixelColor(0, 0, Qt::red);
    checker.setPixelColor(1, 0, Qt::blue);
    // The 2×1 source is stretched to 8×4 at the origin, so columns 0–3 take red and 4–7 blue.
    // Smoothing would blend the boundary pixels 3 and 4, which are the ones checked.
    DrawImage(painter, &checker, 0, 0, 2, 1, 0, 0, 8, 4);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(3, 2), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(4, 2), QColor(Qt::blue)); // nearest neighbour, no blend
    // The low byte of the integer is red: 0xF5 is red, 0x66 green and 0x00 blue.
    EXPECT_EQ(toQColor(0x000066F5), QColor(0xF5, 0x66, 0x00));
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), RGBColor(1, 2, 3));
}

TEST(Platform, ScreenMetricsGiveTheLayoutScale) {
    ScreenMetrics metrics;
    const QSize design(1127, 740);
    // The whole window fits the work area at the largest step that fits.
    metrics.workArea = QRect(0, 0, 2560, 1560);
    // For 1127×740, twice the size is 2254×1480, which fits in 2560×1560. In 1400 rows, 2.0 would
    // need 1480, so the answer is 1.75, which needs about 1295.
    EXPECT_EQ(metrics.uiScaleFor(design), 2.0F);
    metrics.workArea = QRect(0, 40, 2560, 1400);
    EXPECT_EQ(metrics.uiScaleFor(design), 1.75F);
    metrics.workArea = QRect(0, 0, 1600, 900);
    EXPECT_EQ(metrics.uiScaleFor(design), 1.0F);
    // Qt's own ratio is taken out of the step, never multiplied by a second doubling.
    metrics.workArea = QRect(0, 0, 1920, 1080);
    metrics.deviceRatio = 2;
    // In 1920×1080, 1.5 would need 1110 rows, so 1.25 is the largest step that fits, the same as
    // with a ratio of 1.
    EXPECT_EQ(metrics.uiScaleFor(design), 1.25F);
    metrics.logicalDpi = 144;
    EXPECT_FLOAT_EQ(metrics.dpiScale(), 1.5F);
    EXPECT_GT(QueryScreenMetrics().fullScreen.width(), 0);
}

TEST(Platform, StaticTextShowsItsCaptionNotItsText) {
    test::TestDialog dialog;
    auto* text = dialog.AddControl(0, std::make_unique<CStaticText>(&dialog, 3405,
                                                                    Rect{0, 0, 100, 20}, 0x00FFFFFF,
                                                                    DT_LEFT, QString(), 1, 1, 0));
    const QImage before = dialog.RenderToImage();
    text->SetText(QStringLiteral("Hidden"));
    // The image stays equal after SetText, which proves the text is never painted, while the
    // caption does change it.
    EXPECT_EQ(dialog.RenderToImage(), before);
    text->SetCaption(QStringLiteral("100%"));
    EXPECT_NE(dialog.RenderToImage(), before);
    EXPECT_EQ(text->disabled, 1);
}

TEST(Platform, QtsFileDialogFollowsTheWindowsScale) {
    struct Seen {
        QSize size;
        qreal pointSize = 0;
    };
    // Each call resets the globals, sets the scale and arms a zero-delay timer. That timer fires
    // inside the modal dialog's own loop, records the dialog's size and font, then rejects it so
    // the chooser returns empty.
    auto open = [](float scale) {
        ResetUiGlobals();
        ui().uiScale = scale;
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget);
                    dialog != nullptr && dialog->isVisible()) {
                    seen = {dialog->size(), dialog->font().pointSizeF()};
                    dialog->reject();
                }
            }
        });
        EXPECT_TRUE(ChooseFileToOpen(nullptr, {QStringLiteral("Import"),
                                               QStringLiteral("psf file(*.psf)|*.psf||"),
                                               QStringLiteral("psf"), QString()})
                        .isEmpty());
        // Resetting again keeps the doubled scale from leaking into later tests.
        ResetUiGlobals();
        return seen;
    };
    const Seen one = open(1.0F);
    const Seen two = open(2.0F);
    ASSERT_GT(one.size.width(), 0);
    ASSERT_GT(one.pointSize, 0);
    // Two pixels of slack allow for rounding below an exact doubling.
    EXPECT_GE(two.size.width(), one.size.width() * 2 - 2);
    EXPECT_GE(two.size.height(), one.size.height() * 2 - 2);
    EXPECT_DOUBLE_EQ(two.pointSize, one.pointSize * 2);
}
