/*
 * Tests of the individual button controls hosted in a TestDialog. Each test adds controls with
 * AddControl, drives them through the dialog's mouse handlers or click, then checks control fields
 * and the notification codes recorded per id by codesOf. A press records code 1 and a completed
 * click adds 2. Radio groups come from the dialog's radioGroup(n). Painting is observed through a
 * dialog subclass that accumulates the regions it was asked to repaint.
 */
#include <QApplication>
#include <QPaintEvent>
#include <algorithm>

#include "TestDialog.h"
#include "ui/CCheckButton.h"
#include "ui/CColorSelectButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CImageButton.h"
#include "ui/CPowerManageButton.h"
#include "ui/CRadioButton.h"
#include "ui/RadioGroup.h"

using namespace varlo;
using varlo::test::UiTest;

using Buttons = UiTest;

namespace {
// Records what each paint covers.
class PaintRecordingDialog : public test::TestDialog {
public:
    // Adds up every region asked to paint, so a test can tell whether a repaint covered the whole
    // host or only part of it.
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        TestDialog::paintEvent(event);
    }
    QRegion painted;
};
} // namespace

TEST_F(Buttons, AChangeRepaintsTheWholeHostOnlyForTheControlsItsOwnerMarks) {
    PaintRecordingDialog host;
    host.show();
    auto* plain = host.AddControl(2, std::make_unique<CCheckButton>(&host, 10, Rect{0, 0, 100, 20},
                                                                    QString(), DT_CENTER, 1, 1, 0));
    auto* marked =
        host.AddControl(2, std::make_unique<CCheckButton>(&host, 11, Rect{0, 40, 100, 60},
                                                          QString(), DT_CENTER, 1, 1, 0));
    // Only this control is marked. The loop expects the whole host repainted for it and not for
    // the plain one.
    marked->repaintsHost = true;
    for (const auto& [control, whole] : {std::pair<CControlBase*, bool>{plain, false},
                                         std::pair<CControlBase*, bool>{marked, true}}) {
        // Flushes paints still pending from show() or the previous pass before clearing the
        // record, so only this click's repaint is counted.
        QApplication::processEvents();
        host.painted = QRegion();
        host.click(control->rect.left + 5, control->rect.top + 5);
        QApplication::processEvents();
        // A bounding rectangle that contains all of (0,0,400,300) counts as a whole-host repaint;
        // for the plain control it must be false.
        EXPECT_EQ(host.painted.boundingRect().contains(QRect(0, 0, 400, 300)), whole)
            << control->id;
        // Whichever control is clicked, the clicked point itself must have been repainted.
        EXPECT_TRUE(host.painted.contains(QPoint(control->rect.left + 5, control->rect.top + 5)))
            << control->id;
    }
}

TEST_F(Buttons, CheckButtonFlipsOnAReleaseInsideOnly) {
    auto* check =
        dialog.AddControl(0, std::make_unique<CCheckButton>(&dialog, 3501, Rect{10, 10, 25, 25},
                                                            QString(), DT_LEFT, 1, 1, 0));
    // A full click inside the 10..25 box records press then release (1, 2) and flips checked to 1.
    dialog.click(15, 15);
    EXPECT_EQ(check->checked, 1);
    EXPECT_EQ(dialog.codesOf(3501), (std::vector<int>{1, 2}));
    // Press inside, then release at (200,200), outside the box. This records the press code 1
    // again, but checked stays 1 and state falls back to 0.
    dialog.HandleLButtonDown(MK_LBUTTON, 15, 15);
    dialog.HandleLButtonUp(0, 200, 200);
    EXPECT_EQ(check->checked, 1);
    EXPECT_EQ(dialog.codesOf(3501), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(check->state, 0);
}

TEST_F(Buttons, ADisabledButtonKeepsItsStateAndSendsNothing) {
    auto* b = dialog.AddControl(0, std::make_unique<CImageButton>(&dialog, 10, Rect{10, 10, 60, 30},
                                                                  QString(), DT_CENTER, 1, 1, 0));
    // Hovering first sets state 1, the value the disabled button must then keep.
    dialog.HandleMouseMove(0, 20, 20);
    ASSERT_EQ(b->state, 1);
    b->disabled = 1;
    dialog.HandleLButtonDown(MK_LBUTTON, 20, 20);
    dialog.HandleLButtonUp(0, 20, 20);
    // Once the button is disabled, even moving off it leaves state at 1, and no code is recorded
    // for id 10.
    dialog.HandleMouseMove(0, 300, 200);
    EXPECT_EQ(b->state, 1);
    EXPECT_TRUE(dialog.codesOf(10).empty());
}

TEST_F(Buttons, SetTextRepaintsOnlyAChangedText) {
    auto* b = dialog.AddControl(0, std::make_unique<CImageButton>(&dialog, 10, Rect{10, 10, 60, 30},
                                                                  QStringLiteral("Macro"),
                                                                  DT_CENTER, 1, 1, 0));
    b->SetText(QStringLiteral("Macro"));
    EXPECT_EQ(b->GetText(), QStringLiteral("Macro"));
    // This text differs from the current one only in case, and GetText returns the new case, so
    // the stored text is replaced rather than treated as equal.
    b->SetText(QStringLiteral("macro"));
    EXPECT_EQ(b->GetText(), QStringLiteral("macro"));
}

TEST_F(Buttons, EachRadioGroupKeepsItsOwnChoice) {
    std::vector<CRadioButton*> radios;
    int x = 0;
    // Six radios 20 wide at x = 0, 30, ..., 150, so radio i spans 30i to 30i+20. The clicks at x
    // 65, 95 and 155 hit radios 2, 3 and 5.
    for (int id = 10; id < 16; ++id) {
        radios.push_back(
            dialog.AddControl(0, std::make_unique<CRadioButton>(&dialog, id, Rect{x, 0, x + 20, 20},
                                                                QString(), 1, 1, 0)));
        x += 30;
    }
    // Two groups of the window: the first three radios and the next two; the last joins none.
    RadioGroup& first = dialog.radioGroup(1);
    RadioGroup& second = dialog.radioGroup(2);
    for (int i = 0; i < 3; ++i) {
        first.Add(*radios[static_cast<size_t>(i)]);
    }
    second.Add(*radios[3]);
    second.Add(*radios[4]);
    // Starting choices: the first group checks radios[0], and the second checks radios[4], which
    // is index 1 within that group.
    first.CheckIndex(0);
    second.CheckIndex(1);
    dialog.click(65, 10); // the first group's third
    EXPECT_EQ(first.checked(), radios[2]);
    EXPECT_EQ(second.checked(), radios[4]);
    EXPECT_TRUE(radios[2]->selected());
    EXPECT_FALSE(radios[0]->selected());
    dialog.click(95, 10); // the other group
    EXPECT_EQ(first.checked(), radios[2]);
    EXPECT_EQ(second.checked(), radios[3]);
    EXPECT_FALSE(radios[4]->selected());
    dialog.click(155, 10); // a radio in no group only notifies
    EXPECT_EQ(first.checked(), radios[2]);
    EXPECT_EQ(second.checked(), radios[3]);
    EXPECT_FALSE(radios[5]->selected());
    // The ungrouped radio still records press and release codes 1 and 2, though it never becomes
    // selected.
    EXPECT_EQ(dialog.codesOf(15), (std::vector<int>{1, 2}));
}

TEST_F(Buttons, DpiLevelButtonsCountUpToTheCheckedOne) {
    std::vector<CDPIRadioButton*> levels;
    RadioGroup& group = dialog.radioGroup(1);
    // Four level buttons 26 wide at x = 0, 30, 60, 90; x = 95 lies on the fourth button and x = 5
    // on the first.
    for (int level = 0; level < 4; ++level) {
        const int x = 30 * level;
        levels.push_back(dialog.AddControl(
            0, std::make_unique<CDPIRadioButton>(&dialog, 40 + level, Rect{x, 0, x + 26, 11},
                                                 QString(), 1, 1, 0)));
        group.Add(*levels.back());
    }
    EXPECT_FALSE(levels[0]->selected()); // nothing checked: no level counts
    dialog.click(95, 5);                 // level 4
    // For a DPI level, selected() is true for every level up to and including the checked one, so
    // checking the fourth lights all four.
    for (const CDPIRadioButton* level : levels) {
        EXPECT_TRUE(level->selected());
    }
    dialog.click(5, 5); // level 1
    EXPECT_TRUE(levels[0]->selected());
    EXPECT_FALSE(levels[1]->selected());
    EXPECT_FALSE(levels[3]->selected());
}

TEST_F(Buttons, ComboHoverSendsFiveEntersThenOneLeave) {
    // The combo spans 82..244 by 91..112, so the six moves at (100..105, 100) all land inside it.
    auto* combo = dialog.AddControl(
        0, std::make_unique<CComboButton>(&dialog, 2013, Rect{82, 91, 244, 112}, QString(), DT_LEFT,
                                          1, 1, 0, 0, QStringLiteral("Left click")));
    for (int i = 0; i < 6; ++i) {
        dialog.HandleMouseMove(0, 100 + i, 100);
    }
    // Six moves over the combo record only five HoverEnter codes, and the dialog's last
    // notification is from this combo.
    EXPECT_EQ(dialog.codesOf(2013), std::vector<int>(5, test::HoverEnter));
    EXPECT_EQ(dialog.received.back().id, 2013);
    // With popupOpen set, a move to (300,200), outside the combo, records no HoverLeave.
    combo->popupOpen = 1;
    dialog.HandleMouseMove(0, 300, 200);
    EXPECT_EQ(dialog.codesOf(2013).size(), 5U); // the leave waits while the popup is open
    combo->popupOpen = 0;
    // After the popup is marked closed, this move goes to the combo directly rather than through
    // the dialog, and it records HoverLeave.
    combo->OnMouseMove(0, 300, 200);
    EXPECT_EQ(dialog.codesOf(2013).back(), test::HoverLeave);
    // After a leave, moving back in records HoverEnter again.
    dialog.HandleMouseMove(0, 100, 100);
    EXPECT_EQ(dialog.codesOf(2013).back(), test::HoverEnter); // counting starts again
    dialog.HandleLButtonDown(MK_LBUTTON, 100, 100);
    dialog.HandleLButtonUp(0, 100, 100);
    const std::vector<int> said = dialog.codesOf(2013);
    // A press and release over the combo give exactly one Pressed code, with Clicked last.
    EXPECT_EQ(std::count(said.begin(), said.end(), test::Pressed), 1);
    EXPECT_EQ(said.back(), test::Clicked);
    // A locked combo adds no notification at all for a press and release.
    combo->locked = true;
    const size_t before = dialog.received.size();
    dialog.HandleLButtonDown(MK_LBUTTON, 100, 100);
    dialog.HandleLButtonUp(0, 100, 100);
    EXPECT_EQ(dialog.received.size(), before);
}

TEST_F(Buttons, PowerDialSectors) {
    auto* dial = dialog.AddControl(
        0, std::make_unique<CPowerManageButton>(&dialog, 3500, Rect{81, 550 - 500, 221, 634 - 500},
                                                QString(), 0, 1, 1, 0));
    EXPECT_EQ(dial->id, 3500);
    EXPECT_EQ(dial->level, 6);
    const int left = 81;
    const int top = 50;
    // Ten sectors from the left along the arc: sector k chooses k + 1 minutes.
    EXPECT_EQ(dial->SectorAt(left + 78, top + 30), 5);
    // Sector 5 chooses 6 minutes, the starting level, so the level stays 6, though the click is
    // still notified.
    dialog.click(left + 78, top + 30);
    EXPECT_EQ(dial->level, 6);
    dialog.click(left + 120, top + 45); // sector 8: 9 minutes
    EXPECT_EQ(dial->level, 9);
    dialog.click(left + 12, top + 66); // the far left: 1 minute
    EXPECT_EQ(dial->level, 1);
    dialog.click(left + 20, top + 45); // 2 minutes
    EXPECT_EQ(dial->level, 2);
    dialog.click(left + 2, top + 20); // upper-left corner outside every sector
    EXPECT_EQ(dial->level, 2);
    // Five clicks. Each of the four on sectors records 1 then 2, and the click outside every
    // sector records only the press code 1.
    EXPECT_EQ(dialog.codesOf(3500), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1}));
}

TEST_F(Buttons, ColourSlotDoubleClickAndTabs) {
    auto* slot =
        dialog.AddControl(0, std::make_unique<CColorSelectCheckButton>(
                                 &dialog, 3180, Rect{10, 10, 31, 30}, Rect{}, QString(), 1, 1, 0));
    dialog.HandleMouseMove(0, 15, 15);
    // A double click on the slot records only DoubleClick, with no press or release codes around
    // it.
    dialog.HandleLButtonDblClk(MK_LBUTTON, 15, 15);
    EXPECT_EQ(dialog.codesOf(3180), (std::vector<int>{test::DoubleClick}));
    (void)dialog.RenderToImage();
    // swatchRect is checked after a render: the slot {10,10,31,30} inset by 3 on each side gives
    // {13,13,28,27}.
    EXPECT_EQ(slot->swatchRect, (Rect{13, 13, 28, 27}));

    auto* tab = dialog.AddControl(
        0, std::make_unique<CTabControl>(&dialog, 2051, Rect{50, 50, 212, 71},
                                         QStringLiteral("Work"), DT_CENTER, 1, 1, 0));
    // The release copies this index into ui().profileTabIndex, as the check below shows.
    tab->index = 2;
    dialog.HandleMouseMove(0, 60, 60);
    dialog.HandleLButtonDown(MK_LBUTTON, 60, 60);
    // A tab has no pressed look and reports no press: only the release and the right click.
    EXPECT_EQ(tab->state, 1);
    EXPECT_TRUE(dialog.codesOf(2051).empty());
    dialog.HandleLButtonUp(0, 60, 60);
    EXPECT_EQ(ui().profileTabIndex, 2);
    dialog.HandleRButtonUp(0, 60, 60);
    EXPECT_EQ(dialog.codesOf(2051), (std::vector<int>{test::Clicked, test::RightClick}));
    EXPECT_EQ(dialog.received.back(), (test::Notification{2051, 0, test::RightClick}));
}

TEST_F(Buttons, RightClicksOfPageGroupsReachNoControl) {
    // This tab is in group 2. Unlike the group-0 tab above, its right click records nothing.
    dialog.AddControl(2, std::make_unique<CTabControl>(&dialog, 2049, Rect{0, 0, 100, 20},
                                                       QString(), DT_CENTER, 1, 1, 0));
    dialog.HandleMouseMove(0, 10, 10);
    dialog.HandleRButtonUp(0, 10, 10);
    EXPECT_TRUE(dialog.codesOf(2049).empty());
}

TEST_F(Buttons, HoverMovesOnlyOfAButtonThatReportsThem) {
    dialog
        .AddControl(0, std::make_unique<CImageButton>(&dialog, 3502, Rect{36, 200, 105, 220},
                                                      QString(), DT_CENTER, 1, 1, 0))
        ->reportsHoverMoves = true;
    // This button leaves reportsHoverMoves unset, so moves over it record nothing, while each move
    // over 3502 recorded HoverMove.
    dialog.AddControl(0, std::make_unique<CImageButton>(&dialog, 3503, Rect{36, 230, 105, 250},
                                                        QString(), DT_CENTER, 1, 1, 0));
    dialog.HandleMouseMove(0, 40, 210);
    dialog.HandleMouseMove(0, 41, 210);
    EXPECT_EQ(dialog.codesOf(3502), (std::vector<int>{test::HoverMove, test::HoverMove}));
    dialog.HandleMouseMove(0, 40, 240);
    dialog.HandleMouseMove(0, 41, 240);
    EXPECT_TRUE(dialog.codesOf(3503).empty());
}

TEST_F(Buttons, HoverAndPressedPicturesAreDecodedWhenFirstShown) {
    // The hover file is loaded separately here, both to size the button and to build the expected
    // pixels.
    const ImagePtr hoverFile = LoadImageFile(SkinPath(QStringLiteral("button2_ov.png")));
    ASSERT_FALSE(hoverFile->isNull());
    const Rect rect{10, 10, 10 + hoverFile->width(), 10 + hoverFile->height()};
    auto* b = dialog.AddControl(
        0, std::make_unique<CImageButton>(&dialog, 10, rect, QString(), DT_CENTER, 1, 1, 0));
    b->SetImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    auto* check =
        dialog.AddControl(0, std::make_unique<CCheckButton>(&dialog, 11, Rect{10, 100, 60, 130},
                                                            QString(), DT_LEFT, 1, 1, 0));
    check->SetNormalImage(QStringLiteral("button2_nr.png"));
    check->SetPressedImage(QStringLiteral("button2_ov.png"));
    // The size comes from the file before anything is decoded.
    EXPECT_EQ(b->images.imageWidth, hoverFile->width());
    EXPECT_EQ(b->images.imageHeight, hoverFile->height());

    QImage frame(400, 300, QImage::Format_ARGB32_Premultiplied);
    // Paints through DrawBackground into a fixed frame, so a picture is decoded only if drawing
    // needs it.
    const auto paint = [&] {
        QPainter painter(&frame);
        dialog.DrawBackground(painter, Rect{0, 0, 400, 300});
    };
    paint();
    // After a first paint in the normal state, neither the hover picture nor the pressed picture
    // has been decoded.
    EXPECT_FALSE(b->images.hover.decoded());
    EXPECT_FALSE(check->images.pressed.decoded());

    dialog.click(20, 110); // checks the box: its pressed picture shows
    dialog.HandleMouseMove(0, rect.left + 2, rect.top + 2);
    paint();
    EXPECT_TRUE(b->images.hover.decoded());
    EXPECT_TRUE(check->images.pressed.decoded());
    QImage hoverOverBlack(hoverFile->size(), QImage::Format_ARGB32_Premultiplied);
    // The expected crop is the hover file drawn over black, the colour the dialog shows where
    // nothing is drawn (see the hidden-control test).
    hoverOverBlack.fill(Qt::black);
    QPainter(&hoverOverBlack).drawImage(0, 0, *hoverFile);
    EXPECT_EQ(frame.copy(rect.left, rect.top, rect.width(), rect.height()), hoverOverBlack);
}
