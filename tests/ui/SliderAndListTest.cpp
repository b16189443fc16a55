/*
 * Tests the slider, the vertical slider, the scroll bar and the battery, each added to the test
 * dialog with AddControl. Mouse input goes through the dialog's Handle* methods, as a real window
 * would send it. What each control reports is read back from the dialog's received list and from
 * codesOf.
 */
#include "TestDialog.h"
#include "macros/MacroLibrary.h"
#include "ui/CDisplayControls.h"
#include "ui/CSliderControl.h"
#include "ui/CVScrollBar.h"

using namespace varlo;
using varlo::test::UiTest;

using Sliders = UiTest;

TEST_F(Sliders, StopsAndMidpoints) {
    auto* slider =
        dialog.AddControl(0, std::make_unique<CSliderControl>(&dialog, 3220, Rect{0, 0, 100, 13}, 4,
                                                              5, 5, QString(), 1, 1, 0));
    // Four stops run from 5 to 95, 30 pixels apart.
    EXPECT_EQ(slider->stops, (std::vector<int>{5, 35, 65, 95}));
    EXPECT_EQ(slider->NearestStop(49), 1);
    // 50 lies exactly halfway between 35 and 65.
    EXPECT_EQ(slider->NearestStop(50), 2); // exactly on a midpoint: the higher stop
    dialog.click(50, 5);
    EXPECT_EQ(slider->value, 2);
    EXPECT_EQ(slider->position, 2);
    EXPECT_EQ(dialog.codesOf(3220), (std::vector<int>{1, 2}));
}

TEST_F(Sliders, DraggingTheThumbReportsEveryStepAndGoesOnOutside) {
    auto* slider =
        dialog.AddControl(0, std::make_unique<CSliderControl>(&dialog, 3200, Rect{0, 0, 100, 13}, 3,
                                                              5, 5, QString(), 1, 1, 0));
    dialog.HandleMouseMove(0, 6, 5);
    dialog.HandleLButtonDown(MK_LBUTTON, 6, 5); // on the thumb at stop 0
    ASSERT_TRUE(slider->dragging);
    // With three stops over the same span the middle stop sits at 50, so 60 picks stop 1.
    dialog.HandleMouseMove(MK_LBUTTON, 60, 5);
    EXPECT_EQ(dialog.received.back(), (test::Notification{3200, 1, test::Changed}));
    // While dragging, DragTo accepts a point outside the control and clamps it to the last stop,
    // which is 2.
    EXPECT_TRUE(slider->DragTo(400)); // outside: the dialog keeps offering the drag
    EXPECT_EQ(slider->position, 2);
    EXPECT_EQ(dialog.received.back(), (test::Notification{3200, 2, test::Changed}));
    dialog.HandleLButtonUp(0, 400, 5);
    EXPECT_FALSE(slider->dragging);
    // Once the button is up, DragTo refuses, even for a point inside.
    EXPECT_FALSE(slider->DragTo(10));
}

TEST_F(Sliders, VerticalBarValues) {
    auto* bar = dialog.AddControl(
        0, std::make_unique<CVerticalSliderControl>(&dialog, 3280, Rect{10, 10, 17, 142}, 60, 0, 0,
                                                    QString(), 1, 1, 0));
    // The top row, y = 10, gives the highest of the 60 values; the bottom and anything below it
    // give 0.
    EXPECT_EQ(bar->ValueAt(10), 59);
    EXPECT_EQ(bar->ValueAt(141), 0);
    EXPECT_EQ(bar->ValueAt(142), 0);
    EXPECT_EQ(bar->ValueAt(500), 0);
    dialog.HandleMouseMove(0, 12, 80);
    dialog.HandleLButtonDown(MK_LBUTTON, 12, 80);
    EXPECT_EQ(bar->value, bar->ValueAt(80));
    dialog.HandleMouseMove(MK_LBUTTON, 12, 20);
    EXPECT_EQ(dialog.received.back().told, test::Changed);
    EXPECT_EQ(bar->value, bar->ValueAt(20));
}

TEST_F(Sliders, ScrollBarThumb) {
    auto* bar =
        dialog.AddControl(0, std::make_unique<CVScrollBar>(&dialog, 2021, Rect{100, 0, 114, 200},
                                                           QString(), 1, 1, 0));
    bar->LoadArrowImages();
    // The arrow images set frameHeight to 14, so the track runs from 14 to 200 − 14 = 186.
    ASSERT_EQ(bar->frameHeight, 14);
    EXPECT_EQ(bar->trackTop, 14);
    EXPECT_EQ(bar->trackBottom, 186);
    bar->SetScrollInfo(0, 5, 0); // no range: the thumb fills the track
    EXPECT_EQ(bar->thumbRect, (Rect{100, 14, 114, 186}));
    bar->SetScrollInfo(0, 10, 5); // a page beyond the range: as long as the track
    EXPECT_EQ(bar->thumbRect.top, 14);
    EXPECT_EQ(bar->thumbRect.bottom, 186);
    bar->SetScrollInfo(10, 10, 40); // L = 173: top 14 + 43, length 43
    EXPECT_EQ(bar->thumbRect.top, 57);
    EXPECT_EQ(bar->thumbRect.bottom, 99);
    dialog.HandleMouseMove(0, 105, 5);
    dialog.HandleLButtonDown(MK_LBUTTON, 105, 5);
    EXPECT_EQ(dialog.received.back(),
              (test::Notification{2021, CVScrollBar::UpArrow, test::Pressed}));
    dialog.HandleLButtonUp(0, 105, 5);
    dialog.HandleLButtonDown(MK_LBUTTON, 105, 150);
    // y = 150 lies below the thumb, which spans 57 to 99.
    EXPECT_EQ(dialog.received.back().value, CVScrollBar::TrackBelow);
    dialog.HandleLButtonUp(0, 105, 150);
    // y = 60 lies inside the thumb, so the press starts a drag rather than a page step.
    dialog.HandleLButtonDown(MK_LBUTTON, 105, 60); // the thumb: dragged
    dialog.HandleMouseMove(MK_LBUTTON, 105, 103);
    EXPECT_EQ(bar->pos, 19); // (100 - 14) * 40 / 173, truncated
    EXPECT_EQ(dialog.received.back().told, test::Changed);
}

TEST_F(Sliders, BatteryFillRoundsUpToOnePixel) {
    auto* battery = dialog.AddControl(
        0, std::make_unique<CBattery>(&dialog, 3406, Rect{80, 38, 110, 99}, QString(), 1, 1, 0));
    battery->SetImages(QStringLiteral("battery_full.png"), QStringLiteral("battery_empty.png"),
                       QStringLiteral("battery_charging.png"),
                       QStringLiteral("battery_lighting.png"));
    EXPECT_EQ(battery->id, 3406);
    EXPECT_EQ(battery->disabled, 1);
    battery->batteryPercent = 1;
    QImage low = dialog.RenderToImage();
    battery->batteryPercent = 0;
    QImage empty = dialog.RenderToImage();
    // Equal renders show that 0 draws the same one-pixel fill as 1; 100 must draw something
    // different.
    EXPECT_EQ(low, empty); // 0 is raised to one design pixel, like 1
    battery->batteryPercent = 100;
    EXPECT_NE(dialog.RenderToImage(), low);
}
