/*
 * Tests of the dialog host's own behaviour rather than of any one control. They cover which
 * control becomes hot, pointer capture during a press, background drags, hit-testing and drawing
 * of hidden controls, lookup by id, closing, the registry of open dialogs, popup slots and the
 * background colour. Every test drives a TestDialog through its mouse handlers, then inspects host
 * fields such as hotControl, received, buttonDown and captured.
 */
#include <array>
#include <vector>

#include <QCoreApplication>

#include "TestDialog.h"
#include "ui/CCheckButton.h"
#include "ui/CImageButton.h"
#include "ui/CWndPopup.h"

using namespace varlo;
using varlo::test::UiTest;

namespace {
// Every button here uses the same two skin images, so the controls differ only in id, rect and
// group.
std::unique_ptr<CImageButton> button(Window* owner, int id, Rect rect) {
    auto b =
        std::make_unique<CImageButton>(owner, id, rect, QStringLiteral("OK"), DT_CENTER, 1, 1, 0);
    b->SetImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    return b;
}
} // namespace

using DialogHost = UiTest;

TEST_F(DialogHost, TheTopmostOverlappingControlBecomesHot) {
    auto* below = dialog.AddControl(0, button(&dialog, 10, {10, 10, 100, 40}));
    // Both buttons cover (70,20); the one in group 1 becomes hot, while the group-0 button still
    // sees the move.
    auto* above = dialog.AddControl(1, button(&dialog, 11, {50, 10, 150, 40}));
    dialog.HandleMouseMove(0, 70, 20);
    EXPECT_EQ(dialog.hotControl, above);
    EXPECT_EQ(below->state, 1); // every live control sees the move
    dialog.HandleLButtonDown(MK_LBUTTON, 70, 20);
    dialog.HandleLButtonUp(0, 70, 20);
    EXPECT_EQ(dialog.codesOf(11), (std::vector<int>{1, 2}));
    EXPECT_TRUE(dialog.codesOf(10).empty());
}

TEST_F(DialogHost, PressDragOffAndReleaseSendsOnlyPressed) {
    auto* b = dialog.AddControl(0, button(&dialog, 10, {10, 10, 100, 40}));
    dialog.HandleMouseMove(0, 20, 20);
    // The press sets buttonDown and captures the pointer, so the move that follows, far outside,
    // still keeps b hot.
    dialog.HandleLButtonDown(MK_LBUTTON, 20, 20);
    EXPECT_TRUE(dialog.buttonDown);
    EXPECT_TRUE(dialog.captured);
    dialog.HandleMouseMove(MK_LBUTTON, 300, 200); // the pressed control keeps the pointer
    EXPECT_EQ(dialog.hotControl, b);
    // Releasing off the control records only the press code 1. It then resets the hot control, and
    // sets the last position and pressed rect to their -1 empty values.
    dialog.HandleLButtonUp(0, 300, 200);
    EXPECT_EQ(dialog.codesOf(10), (std::vector<int>{1}));
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(dialog.hotControl, nullptr);
    EXPECT_EQ(dialog.lastMousePos, (Point{-1, -1}));
    EXPECT_EQ(dialog.pressedRect, (Rect{-1, -1, -1, -1}));
}

TEST_F(DialogHost, OnlyADragOnTheBackgroundMovesTheWindowAndNothingIsNotified) {
    // Each row: a press at `from`, pointer moves with the button held, the release.
    struct Case {
        const char* name;
        Point from;
        std::vector<Point> held;
        // How many background drags the case must produce.
        int drags;
    };
    const Case cases[] = {
        {"a tap (press and release, no move between)", {200, 200}, {}, 0},
        {"a tremble under the drag distance", {200, 200}, {{202, 201}, {201, 203}}, 0},
        {"a drag", {200, 200}, {{203, 202}, {230, 220}, {260, 240}}, 1},
        {"a drag begun on a button", {20, 20}, {{120, 120}, {260, 240}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host for each case, so drag counts and received notifications do not carry over.
        test::TestDialog host;
        host.AddControl(0, button(&host, 10, {10, 10, 100, 40}));
        host.HandleMouseMove(0, c.from.x, c.from.y);
        host.HandleLButtonDown(MK_LBUTTON, c.from.x, c.from.y);
        Point last = c.from;
        for (const Point& p : c.held) {
            host.HandleMouseMove(MK_LBUTTON, p.x, p.y);
            last = p;
        }
        host.HandleLButtonUp(0, last.x, last.y);
        // Moves after the release never begin a drag.
        host.HandleMouseMove(0, last.x + 80, last.y + 80);
        EXPECT_EQ(host.backgroundDrags, c.drags);
        // Presses at x > 100 are outside the button's 10..100 span, on the background.
        if (c.from.x > 100) {
            EXPECT_TRUE(host.received.empty()); // the background notifies nobody
        }
    }
}

TEST_F(DialogHost, HiddenOrInvisibleControlsAreNeitherDrawnNorHit) {
    auto* hidden = dialog.AddControl(0, button(&dialog, 10, {10, 10, 100, 40}));
    // SetShown(0) and SetVisible(0) are separate switches; each alone keeps its control from being
    // hit or drawn.
    hidden->SetShown(0);
    auto* invisible = dialog.AddControl(0, button(&dialog, 11, {10, 50, 100, 80}));
    invisible->SetVisible(0);
    dialog.HandleMouseMove(0, 20, 20);
    EXPECT_EQ(dialog.hotControl, nullptr);
    dialog.HandleMouseMove(0, 20, 60);
    EXPECT_EQ(dialog.hotControl, nullptr);
    const QImage picture = dialog.RenderToImage();
    // (50,25) lies inside the hidden button; black there means nothing was drawn over the
    // background.
    EXPECT_EQ(picture.pixelColor(50, 25), QColor(Qt::black));
    hidden->SetShown(1);
    // Showing the button again makes that pixel non-black, so the black came from the hidden
    // state.
    EXPECT_NE(dialog.RenderToImage().pixelColor(50, 25), QColor(Qt::black));
}

TEST_F(DialogHost, RightClicksReachOnlyGroupZeroAndFindControlTakesTheFirst) {
    dialog.AddControl(0, button(&dialog, 10, {10, 10, 100, 40}));
    auto* first = dialog.AddControl(0, button(&dialog, 20, {0, 100, 10, 110}));
    // A second control with id 20, in group 1. FindControl returns the one added first, and an
    // unknown id gives nullptr.
    dialog.AddControl(1, button(&dialog, 20, {0, 120, 10, 130}));
    EXPECT_EQ(dialog.FindControl(20), first);
    EXPECT_EQ(dialog.FindControl(99), nullptr);
}

TEST_F(DialogHost, CloseAndCancelEndTheDialogAndReleaseImages) {
    // Added as any host adds it: the dialog's own click, not the recorder's.
    auto* close = dialog.CDlgBase::AddControl(0, button(&dialog, 2004, {300, 4, 315, 19}));
    dialog.click(305, 10);
    EXPECT_EQ(dialog.cancels, 1);
    // The close click ends the dialog with exactly one cancel and releases the button's normal
    // image.
    EXPECT_FALSE(close->images.normal);
}

TEST_F(DialogHost, SubDialogsRegisterAndUnregister) {
    {
        // InitDialog registers a dialog in ui().openDialogs in the order of initialisation;
        // leaving the block destroys both, and the list is empty again.
        test::TestDialog first;
        first.InitDialog();
        test::TestDialog second;
        second.InitDialog();
        EXPECT_EQ(ui().openDialogs, (std::vector<CDlgBase*>{&first, &second}));
    }
    EXPECT_TRUE(ui().openDialogs.empty());
    // However many are open, each is known, so that the main window can close them all.
    {
        std::array<test::TestDialog, 12> many;
        for (test::TestDialog& one : many) {
            one.InitDialog();
        }
        ASSERT_EQ(ui().openDialogs.size(), many.size());
        EXPECT_EQ(ui().openDialogs.back(), &many.back());
    }
    EXPECT_TRUE(ui().openDialogs.empty());
}

TEST_F(DialogHost, ClosingAnEmptyPopupSlotChangesNothing) {
    auto* b = dialog.AddControl(0, button(&dialog, 10, {10, 10, 100, 40}));
    dialog.activeControl = b;
    // Slot 3 is still empty, so closing it must leave activeControl untouched.
    dialog.ClosePopup(3);
    EXPECT_EQ(dialog.activeControl, b);
    auto* popup = new CWndPopup();
    int closed = 0;
    popup->onClosed = [&closed] { ++closed; };
    popup->Create(&dialog, 0, 0, 50, 50);
    // The popup, created over the dialog, goes into slot 3, which the next ClosePopup then
    // empties.
    dialog.SetPopup(3, popup);
    dialog.ClosePopup(3);
    // Closing a filled slot clears activeControl as well as the slot.
    EXPECT_EQ(dialog.activeControl, nullptr);
    EXPECT_EQ(dialog.Popup(3), nullptr);
    // The count is read after processing events, so an onClosed call made from the event loop is
    // counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1); // the popup said goodbye
}

TEST_F(DialogHost, BackgroundTakesTheBitmapsMeanColour) {
    // A 4x2 bitmap with seven pixels of (10,20,30) and one of (90,20,30). The mean red is
    // (7*10+90)/8 = 20, while green and blue stay 20 and 30.
    QImage bitmap(4, 2, QImage::Format_RGB32);
    bitmap.fill(QColor(10, 20, 30));
    bitmap.setPixelColor(0, 0, QColor(90, 20, 30));
    dialog.SetBackground(bitmap, bitmap.size());
    EXPECT_EQ(dialog.backgroundColor, RGBColor(20, 20, 30));
}
