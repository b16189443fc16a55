#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <functional>

#include "TestDialog.h"
#include "ui/CWndPopup.h"

using namespace varlo;
using varlo::test::UiTest;

namespace {
// Two items of 20 pixels; reports the chosen one.
class TwoItems : public CWndPopup {
public:
    explicit TwoItems(int kind) { popupKind = kind; }
    int hovered = -1;
    int hoverCalls = 0;
    bool OnItemHover(int x, int y) override {
        ++hoverCalls;
        const int item = x >= 0 && x < 100 && y >= 0 && y < 40 ? y / 20 : -1;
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
        if (x < 0 || x >= 100 || y < hovered * 20 || y >= hovered * 20 + 20) {
            hovered = -1;
            return true;
        }
        NotifyParent(resultMessage, ownerValue, hovered);
        return false;
    }
};
} // namespace

using Popups = UiTest;

TEST_F(Popups, HoverRendersAndReleaseReports) {
    auto* popup = new TwoItems(9);
    ASSERT_TRUE(popup->Create(&dialog, 10, 10, 110, 50, 1145, 3120));
    const int afterCreate = popup->renders;
    popup->HandleMouseMove(5, 25);
    EXPECT_EQ(popup->renders, afterCreate + 1);
    popup->HandleMouseMove(6, 26); // same item: no repaint
    EXPECT_EQ(popup->renders, afterCreate + 1);
    popup->HandleLButtonDown(6, 26);
    popup->HandleMouseMove(5, 5); // no hover while the button is down
    EXPECT_EQ(popup->hovered, 1);
    popup->HandleLButtonUp(6, 26);
    EXPECT_EQ(dialog.received.back(), (test::Notification{1145, 3120, 1}));
    popup->close();
}

TEST_F(Popups, ReleaseOutsideOnlyClearsTheHover) {
    auto* popup = new TwoItems(9);
    popup->Create(&dialog, 10, 10, 110, 50, 1145, 3120);
    popup->HandleMouseMove(5, 5);
    popup->HandleLButtonDown(5, 5);
    EXPECT_TRUE(popup->captured);
    popup->HandleLButtonUp(500, 500);
    EXPECT_FALSE(popup->captured);
    EXPECT_EQ(popup->hovered, -1);
    EXPECT_TRUE(dialog.codesOf(1145).empty());
    popup->close();
}

TEST_F(Popups, LossOfActivationSendsWhatTheOpenerChose) {
    auto* popup = new TwoItems(13);
    popup->deactivationMessage = 1165;
    popup->Create(&dialog, 0, 0, 100, 40, 1164, 2050);
    popup->HandleDeactivation();
    EXPECT_EQ(dialog.received.back(), (test::Notification{1165, 2050, 13}));
    auto* silent = new TwoItems(4);
    silent->Create(&dialog, 0, 0, 100, 40, 1164, 2050);
    const size_t before = dialog.received.size();
    silent->HandleDeactivation();
    EXPECT_EQ(dialog.received.size(), before);
    popup->close();
    silent->close();
    EXPECT_EQ(dialog.codesOf(WM_POPUP_CLOSED).size(), 2U);
}

TEST_F(Popups, RenderFillsBlackThenDrawsTheItems) {
    class Filled : public CWndPopup {
        void DrawItems(QPainter& dc, Rect) override { dc.fillRect(10, 10, 5, 5, Qt::red); }
    };
    auto* popup = new Filled();
    popup->Create(&dialog, 0, 0, 40, 40, 1, 0);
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
        test::TestDialog owner;
        owner.show();
        settle();
        auto* menu = new TwoItems(0);
        menu->Create(&owner, 10, 10, 110, 50, 1145, 1);
        owner.SetPopup(0, menu);
        auto* submenu = new TwoItems(2);
        submenu->Create(&owner, 120, 10, 220, 50, 1145, 2);
        owner.SetPopup(3, submenu);
        settle();
        QPointer<CWndPopup> watchMenu = menu;
        QPointer<CWndPopup> watchSubmenu = submenu;
        c.act(owner, *menu);
        settle();
        EXPECT_FALSE(owner.HasOpenPopup());
        EXPECT_TRUE(watchMenu.isNull());
        EXPECT_TRUE(watchSubmenu.isNull());
        EXPECT_TRUE(owner.codesOf(1145).empty()); // nothing chosen
    }
}

TEST_F(Popups, PressOnTheMenuChoosesEvenWithoutAMoveAndKeepsItOpen) {
    dialog.show();
    settle();
    auto* popup = new TwoItems(9);
    popup->Create(&dialog, 10, 10, 110, 50, 1145, 3120);
    dialog.SetPopup(0, popup);
    settle();
    // The pointer jumped onto the second entry: no move reached the menu before the click.
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(30, 25));
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(30, 25));
    EXPECT_EQ(dialog.codesOf(1145), std::vector<LPARAM>{1});
    EXPECT_TRUE(dialog.OwnsPopup(popup));
    dialog.CloseAllPopups();
    settle();
}

TEST_F(Popups, NotAboveOtherPrograms) {
    auto* popup = new TwoItems(9);
    popup->Create(&dialog, 10, 10, 110, 50, 1145, 3120);
    EXPECT_FALSE(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(popup->parentWidget(), &dialog); // transient for its owner
    popup->close();
}
