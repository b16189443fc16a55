/*
 * Tests CWndPopup through TwoItems, a subclass whose two rows of 20 pixels fill a 100 by 40 area,
 * with popups owned by the fixture's dialog. Each popup is made with new and given its size by
 * Create before any mouse call. Create paints once, so render counts are taken after it. The early
 * tests drive the Handle* methods directly. Later tests go through Qt's event delivery and
 * settle(), and use QPointer to see that dismissed popups were deleted. Most tests end with
 * close(); the one that registers its popup with the dialog ends with CloseAllPopups().
 */
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <functional>

#include "TestDialog.h"
#include "ui/CWndPopup.h"

using namespace varlo;
using varlo::test::UiTest;

namespace {
// Two items of 20 pixels; reports the chosen one to `chosen`.
class TwoItems : public CWndPopup {
public:
    // chosen is not owned and may be null, in which case a release inside an item records nothing.
    TwoItems(int kind, std::vector<int>* chosen = nullptr) : chosen_(chosen) { popupKind = kind; }
    int hovered = -1;
    int hoverCalls = 0;
    bool OnItemHover(int x, int y) override {
        ++hoverCalls;
        // Inside the 100 by 40 box y / 20 picks the row, for example y = 25 gives item 1. Any
        // point outside gives -1.
        const int item = x >= 0 && x < 100 && y >= 0 && y < 40 ? y / 20 : -1;
        // Returning false when the item is unchanged is what keeps the popup from repainting; the
        // first test relies on it.
        if (item == hovered) {
            return false;
        }
        hovered = item;
        return true;
    }
    bool OnItemRelease(int x, int y) override {
        if (hovered < 0) {
            return false;
        }
        // The release must land in the band of the hovered item, for item 1 that is y 20 to 39;
        // anywhere else clears the hover and returns true.
        if (x < 0 || x >= 100 || y < hovered * 20 || y >= hovered * 20 + 20) {
            hovered = -1;
            return true;
        }
        if (chosen_ != nullptr) {
            chosen_->push_back(hovered);
        }
        return false;
    }

private:
    std::vector<int>* chosen_;
};
} // namespace

using Popups = UiTest;

// Create at (10, 10, 110, 50) gives exactly the 100 by 40 area that TwoItems tests against.
TEST_F(Popups, HoverRendersAndReleaseReports) {
    std::vector<int> chosen;
    auto* popup = new TwoItems(9, &chosen);
    ASSERT_TRUE(popup->Create(&dialog, 10, 10, 110, 50));
    const int afterCreate = popup->renders;
    popup->HandleMouseMove(5, 25);
    EXPECT_EQ(popup->renders, afterCreate + 1);
    popup->HandleMouseMove(6, 26); // same item: no repaint
    EXPECT_EQ(popup->renders, afterCreate + 1);
    popup->HandleLButtonDown(6, 26);
    // (5, 5) would be item 0, so hovered staying at 1 shows that moves made while the button is
    // down do not reach OnItemHover.
    popup->HandleMouseMove(5, 5); // no hover while the button is down
    EXPECT_EQ(popup->hovered, 1);
    // (6, 26) lies in item 1's band of 20 to 39, so the release reports 1.
    popup->HandleLButtonUp(6, 26);
    EXPECT_EQ(chosen, std::vector<int>{1});
    popup->close();
}

TEST_F(Popups, ReleaseOutsideOnlyClearsTheHover) {
    std::vector<int> chosen;
    auto* popup = new TwoItems(9, &chosen);
    popup->Create(&dialog, 10, 10, 110, 50);
    popup->HandleMouseMove(5, 5);
    popup->HandleLButtonDown(5, 5);
    EXPECT_TRUE(popup->captured);
    // (500, 500) is outside every item, so OnItemRelease clears the hover and the capture ends
    // with nothing chosen.
    popup->HandleLButtonUp(500, 500);
    EXPECT_FALSE(popup->captured);
    EXPECT_EQ(popup->hovered, -1);
    EXPECT_TRUE(chosen.empty());
    popup->close();
}

TEST_F(Popups, LossOfActivationTellsWhatTheOpenerChose) {
    std::vector<int> told; // the kind of each popup that told its opener
    int closed = 0;
    auto* popup = new TwoItems(13);
    popup->onDeactivated = [&told] { told.push_back(13); };
    popup->onClosed = [&closed] { ++closed; };
    popup->Create(&dialog, 0, 0, 100, 40);
    // Only popup has onDeactivated set, so told must hold a single 13 afterwards; silent's
    // deactivation must add nothing.
    popup->HandleDeactivation();
    EXPECT_EQ(told, std::vector<int>{13});
    auto* silent = new TwoItems(4);
    silent->onClosed = [&closed] { ++closed; };
    silent->Create(&dialog, 0, 0, 100, 40);
    silent->HandleDeactivation();
    EXPECT_EQ(told, std::vector<int>{13});
    popup->close();
    silent->close();
    // Each close() fires onClosed once, whether or not the popup was deactivated first.
    EXPECT_EQ(closed, 2);
}

TEST_F(Popups, RenderFillsBlackThenDrawsTheItems) {
    class Filled : public CWndPopup {
        void DrawItems(QPainter& dc, Rect) override { dc.fillRect(10, 10, 5, 5, Qt::red); }
    };
    auto* popup = new Filled();
    popup->Create(&dialog, 0, 0, 40, 40);
    // (0, 0) is outside DrawItems' square, so it keeps the black fill; (12, 12) lies inside the
    // red square from 10 to 14.
    EXPECT_EQ(popup->picture.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(popup->picture.pixelColor(12, 12), QColor(Qt::red));
    popup->close();
}

namespace {
// The dialog shown with two popups open (a menu and its submenu), and what each way of
// dismissing them does through Qt's own event delivery.
struct Dismissal {
    const char* name;
    std::function<void(test::TestDialog&, CWndPopup& menu)> act;
};

// The last call delivers pending deleteLater deletions, so popups closed during an action are
// destroyed before the QPointers are checked.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST_F(Popups, EveryWayOfDismissingClosesMenuAndSubmenu) {
    const Dismissal cases[] = {
        {"Escape in the window",
         [](test::TestDialog& d, CWndPopup&) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Escape in the menu",
         [](test::TestDialog&, CWndPopup& m) { QTest::keyClick(&m, Qt::Key_Escape); }},
        {"press on the window",
         [](test::TestDialog& d, CWndPopup&) {
             // (300, 250) is on the dialog but outside both popups, which span x 10 to 110 and 120
             // to 220.
             QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(300, 250));
             // The press outside only closes: the window never saw it.
             EXPECT_FALSE(d.buttonDown);
             QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(300, 250));
         }},
        {"window moved", [](test::TestDialog& d, CWndPopup&) { d.move(d.x() + 40, d.y() + 30); }},
        {"window hidden", [](test::TestDialog& d, CWndPopup&) { d.hide(); }},
        {"window minimised", [](test::TestDialog& d, CWndPopup&) { d.showMinimized(); }},
    };
    for (const Dismissal& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case, because some actions hide, move or minimise it.
        test::TestDialog owner;
        owner.show();
        settle();
        std::vector<int> chosen;
        auto* menu = new TwoItems(0, &chosen);
        menu->Create(&owner, 10, 10, 110, 50);
        owner.SetPopup(0, menu);
        auto* submenu = new TwoItems(2, &chosen);
        submenu->Create(&owner, 120, 10, 220, 50);
        owner.SetPopup(3, submenu);
        settle();
        // A QPointer turns null when its object is destroyed, so deletion is checked without
        // touching a dangling pointer.
        QPointer<CWndPopup> watchMenu = menu;
        QPointer<CWndPopup> watchSubmenu = submenu;
        c.act(owner, *menu);
        settle();
        EXPECT_FALSE(owner.HasOpenPopup());
        EXPECT_TRUE(watchMenu.isNull());
        EXPECT_TRUE(watchSubmenu.isNull());
        EXPECT_TRUE(chosen.empty()); // nothing chosen
    }
}

TEST_F(Popups, PressOnTheMenuChoosesEvenWithoutAMoveAndKeepsItOpen) {
    dialog.show();
    settle();
    std::vector<int> chosen;
    auto* popup = new TwoItems(9, &chosen);
    popup->Create(&dialog, 10, 10, 110, 50);
    dialog.SetPopup(0, popup);
    settle();
    // The pointer jumped onto the second entry: no move reached the menu before the click.
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(30, 25));
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(30, 25));
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_TRUE(dialog.OwnsPopup(popup));
    dialog.CloseAllPopups();
    settle();
}

TEST_F(Popups, NotAboveOtherPrograms) {
    auto* popup = new TwoItems(9);
    popup->Create(&dialog, 10, 10, 110, 50);
    EXPECT_FALSE(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(popup->parentWidget(), &dialog); // transient for its owner
    popup->close();
}
