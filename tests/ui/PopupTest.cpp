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

TEST_F(Popups, LossOfActivationByKind) {
    const std::pair<int, UINT> kinds[] = {{0, 1029},  {2, 1042}, {7, 1126}, {9, 1146}, {13, 1165},
                                          {15, 1170}, {4, 0},    {5, 0},    {20, 0}};
    for (const auto& [kind, message] : kinds) {
        EXPECT_EQ(CWndPopup::DeactivationMessage(kind), message) << kind;
    }
    auto* popup = new TwoItems(13);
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
