// The DPI section as the user drives it: level checks, typed values, level colours; then the
// controls, the profile and the DPI reports on the wire.
#include <QTest>

#include "WindowFixture.h"
#include "dialogs/CColorPaletteDlg.h"
#include "dialogs/CDPIValueSettingDlg.h"
#include "mainwindow/DpiPage.h"
#include "mainwindow/WindowIds.h"
#include "platform/EditBox.h"
#include "platform/Painting.h"
#include "settings/DpiLevels.h"
#include "ui/CCheckButton.h"
#include "ui/CColorSelectButton.h"
#include "ui/CRadioButton.h"
#include "ui/CSliderControl.h"

using namespace varlo;

namespace {

// Starts the main window on a chosen DPI setup and reaches the DPI section's controls by design
// coordinates and by control id.
class DpiPageTest : public varlo::test::WindowFixture {
protected:
    // Writes the enable mask and current level into the first stored profile before Start(), so
    // the window loads them as if from a file.
    void StartWith(uint8_t mask, uint8_t current) {
        PrepareFiles([&](SettingsStore& store) {
            store.profiles[0].dpi.dpiEnableMask = mask;
            store.profiles[0].dpi.currentDpiLevel = current;
        });
        Start();
    }
    // Level k's check, bar and swatch sit 36 design units to the right of level 1's: level 4's
    // bar, for one, is at 886 + 3 × 36 = 994, 150.
    static Point CheckOf(int k) { return {886 + 36 * k, 241}; }
    static Point BarOf(int k) { return {886 + 36 * k, 150}; }
    static Point SwatchOf(int k) { return {887 + 36 * k, 256}; }
    void ClickAt(Point p) { ClickDesign(p.x, p.y); }
    // Finds the one level button drawn in the active number colour; a second one fails the test,
    // and none gives -1.
    int ActiveLevel() {
        int active = -1;
        for (int k = 0; k < 8; ++k) {
            if (window->Find<CDPIRadioButton>(ids::DpiLevelButton + k)->numberColor ==
                DpiPage::kActiveNumber) {
                EXPECT_EQ(active, -1) << "two active levels";
                active = k;
            }
        }
        return active;
    }
    static void Key(QWidget& target, Qt::Key key) {
        QTest::keyClick(&target, key);
        // Flushes pending events so the key's effects are visible when Key returns.
        QCoreApplication::processEvents();
    }
};

// One click on a level check: the setup before it, the stored mask and current level after it, the
// level button marked active, and whether a DPI report goes out.
struct EnableCase {
    const char* name;
    uint8_t mask;
    uint8_t current;
    int click;
    uint8_t maskAfter;
    uint8_t currentAfter;
    int activeAfter; // the level marked active
    bool sends;
};

} // namespace

TEST_F(DpiPageTest, EnablingAndDisablingLevelsKeepsTheActiveLevelWherePossible) {
    // The expectations store currentDpiLevel as a rank among enabled levels, while activeAfter is
    // the absolute level: disabling level 1 under 0x3F with rank 2 leaves level 3 active, now the
    // second enabled one in 0x3E, so rank 1.
    const EnableCase cases[] = {
        {"disable a level below the active one", 0x3F, 2, 0, 0x3E, 1, 2, true},
        {"disable the active level", 0x3F, 2, 2, 0x3B, 1, 1, true},
        {"disable the active first level", 0x3F, 0, 0, 0x3E, 0, 1, true},
        {"enable a level below the active one", 0x3E, 0, 0, 0x3F, 1, 1, true},
        {"enable a level above the active one", 0x0F, 1, 5, 0x2F, 1, 1, true},
        {"the last level stays", 0x01, 0, 0, 0x01, 0, 0, false},
        {"the last level stays when it is not the first", 0x10, 0, 4, 0x10, 0, 4, false},
        {"an empty mask from a file shows level 1 and stays", 0x00, 3, 0, 0x00, 3, 0, false},
        {"an empty mask from a file: enabling writes a valid mask", 0x00, 3, 1, 0x03, 0, 0, true},
        {"a current level past the enabled ones from a file shows the last enabled one", 0x03, 5, 5,
         0x23, 1, 1, true},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.mask, c.current);
        Mark();
        ClickAt(CheckOf(c.click));
        Settle();
        EXPECT_EQ(Profile().dpi.dpiEnableMask, c.maskAfter);
        EXPECT_EQ(Profile().dpi.currentDpiLevel, c.currentAfter);
        EXPECT_EQ(ActiveLevel(), c.activeAfter);
        for (int k = 0; k < 8; ++k) {
            // An empty mask still shows level 1 as enabled, as the cases where a file left no
            // level on expect.
            const bool shownEnabled = c.maskAfter != 0 ? ((c.maskAfter >> k) & 1) != 0 : k == 0;
            EXPECT_EQ(window->Find<CCheckButton>(ids::DpiEnable + k)->checked != 0, shownEnabled)
                << k;
            EXPECT_EQ(window->Find<CDPIRadioButton>(ids::DpiLevelButton + k)->disabled == 0,
                      shownEnabled)
                << k;
        }
        const auto sent = Commands();
        if (c.sends) {
            ASSERT_EQ(sent.size(), 1U);
            EXPECT_EQ(sent[0].command, 0x05);
            // The first payload byte packs rank + 1 above the count of enabled levels: mask 0x3B
            // with rank 1 gives (2 << 4) | 5 = 0x25; the second byte is the mask itself.
            const auto count = static_cast<uint8_t>(std::popcount(c.maskAfter));
            EXPECT_EQ(sent[0].payload.at(0), ((c.currentAfter + 1) << 4) | count);
            EXPECT_EQ(sent[0].payload.at(1), c.maskAfter);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // Drops the window, the UI globals and the wired mouse, so the next case starts a new
        // window from its own files.
        window.reset();
        ResetUiGlobals();
        mouse.unplug(MouseUnit::Wired);
    }
}

// The profile holds the only active level: one the mouse's own button chose is where a level
// check counts from, and what is sent after it.
TEST_F(DpiPageTest, ALevelTheMouseChoseIsWhereTheLevelChecksCountFrom) {
    StartWith(0x3F, 0);
    // Waits up to 100 × 10 ms for the wired mouse to have an input reader, so the button press has
    // something to reach.
    for (int i = 0; i < 100 && mouse.inputReaders(MouseUnit::Wired) == 0; ++i) {
        QTest::qWait(10);
    }
    mouse.pressDpiButton(MouseUnit::Wired, 3, 4); // level 3
    Settle();
    ASSERT_EQ(Profile().dpi.currentDpiLevel, 2);
    Mark();
    ClickAt(CheckOf(0)); // level 1 goes: level 3 is now the second enabled one
    Settle();
    EXPECT_EQ(Profile().dpi.dpiEnableMask, 0x3E);
    EXPECT_EQ(Profile().dpi.currentDpiLevel, 1);
    EXPECT_EQ(ActiveLevel(), 2);
    const auto sent = Commands();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].command, 0x05);
    // Rank 1 plus one, above five enabled levels: 0x25.
    EXPECT_EQ(sent[0].payload.at(0), (2 << 4) | 5);
    EXPECT_EQ(sent[0].payload.at(1), 0x3E);
}

TEST_F(DpiPageTest, ATypedValueRoundsUpToTheSensorsNextStep) {
    Start();
    const DpiTable& table = window->Table();
    ASSERT_GE(table.dpiStepCount, 3U);
    const int last = static_cast<int>(table.dpiStepCount) - 1;
    // A DPI just above step 2 selects step 3 (between two steps, the higher one).
    const int typed = table.dpiAt(2) + 1;
    Mark();
    // Enter in the edit box confirms the typed value, rounded.
    WhenShown<CDPIValueSettingDlg>([&](CDPIValueSettingDlg& dialog) {
        dialog.valueEdit->selectAll();
        QTest::keyClicks(dialog.valueEdit, QString::number(typed));
        // Key flushes events, so the dialog has already ended when the checks below run.
        Key(*dialog.valueEdit, Qt::Key_Return);
        EXPECT_FALSE(dialog.IsModalRunning());
        EXPECT_EQ(dialog.currentIndex, 3);
    });
    // Clicking level 4's bar opens the dialog queued by WhenShown; dpiLevel stores the step index,
    // not the DPI.
    ClickAt(BarOf(3));
    Settle();
    EXPECT_EQ(Profile().dpi.dpiLevel[3], 3);
    Mark();
    WhenShown<CDPIValueSettingDlg>([&](CDPIValueSettingDlg& dialog) {
        // The arrows walk the steps and stop at both ends.
        Key(dialog, Qt::Key_Left);
        EXPECT_EQ(dialog.currentIndex, 2);
        for (int i = 0; i < 3; ++i) {
            // Three more presses from step 2 would pass below 0; the dialog stops at 0.
            Key(dialog, Qt::Key_Left);
        }
        EXPECT_EQ(dialog.currentIndex, 0);
        // Typed and confirmed without Enter: the typed number counts.
        dialog.valueEdit->selectAll();
        // A number above every step falls to the last step.
        QTest::keyClicks(dialog.valueEdit, QStringLiteral("999999"));
        // 384, 120 is the OK button in the dialog's design coordinates, as the drag test below
        // also clicks it.
        ClickIn(dialog, 384, 120);
    });
    ClickAt(BarOf(3));
    Settle();
    EXPECT_EQ(Profile().dpi.dpiLevel[3], last);
    EXPECT_EQ(window->Find<CDPIRadioButton>(ids::DpiLevelButton + 3)->dpiValue,
              table.stepValueAt(static_cast<uint32_t>(last)));
    auto sent = Commands();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].command, 0x05);
    const uint16_t code = table.stepCodeAt(static_cast<uint32_t>(last));
    // Each level's step code goes out low byte first, two bytes per level after two leading bytes:
    // level 4 takes payload bytes 2 + 2 × 3 = 8 and 9.
    EXPECT_EQ(sent[0].payload.at(2 + 2 * 3), code & 0xFF);
    EXPECT_EQ(sent[0].payload.at(3 + 2 * 3), code >> 8);

    // Cancel and close leave the level as it was; a disabled level's bar still opens.
    for (Point button : {Point{294, 120}, Point{412, 11}}) {
        WhenShown<CDPIValueSettingDlg>([button](CDPIValueSettingDlg& dialog) {
            QTest::keyClick(&dialog, Qt::Key_Right);
            const int position = dialog.Find<CSliderControl>(2021)->position;
            ClickIn(dialog, button.x, button.y);
            // Nothing lies over the buttons: the click closes and leaves the slider alone.
            EXPECT_FALSE(dialog.IsModalRunning());
            EXPECT_EQ(dialog.Find<CSliderControl>(2021)->position, position);
        });
        ClickAt(BarOf(0));
        Settle();
        EXPECT_TRUE(Commands().empty());
    }
    ClickAt(CheckOf(5)); // level 6 off
    Settle();
    Mark();
    WhenShown<CDPIValueSettingDlg>([](CDPIValueSettingDlg& dialog) {
        dialog.valueEdit->selectAll();
        // The expectation for the disabled level after letters confirmed by OK is step 0.
        QTest::keyClicks(dialog.valueEdit, QStringLiteral("abc"));
        ClickIn(dialog, 384, 120);
    });
    ClickAt(BarOf(5));
    Settle();
    EXPECT_EQ(Profile().dpi.dpiLevel[5], 0);
}

TEST_F(DpiPageTest, OnlyADragThatBeganOnTheSliderReplacesTheTypedNumber) {
    Start();
    const DpiTable& table = window->Table();
    const int steps = static_cast<int>(table.dpiStepCount);
    const int last = steps - 1;
    ASSERT_GE(steps, 8);
    // Pointer messages as the window delivers them, in pixels.
    auto design = [](int x, int y) {
        const float s = ui().uiScale;
        return Point{scaled(x, s), scaled(y, s)};
    };
    // These lambdas call the dialog's pointer handlers directly, so each coordinate arrives
    // exactly as given.
    auto move = [](CDlgBase& d, UINT flags, Point p) { d.OnMouseMoveMessage(flags, p.x, p.y); };
    auto press = [](CDlgBase& d, Point p) { d.OnLButtonDownMessage(MK_LBUTTON, p.x, p.y); };
    auto release = [](CDlgBase& d, Point p) { d.HandleLButtonUp(0, p.x, p.y); };
    auto slider = [](CDPIValueSettingDlg& d) { return d.Find<CSliderControl>(2021); };
    struct Case {
        const char* name;
        int typed;                                     // the step whose DPI is typed
        std::function<void(CDPIValueSettingDlg&)> act; // the pointer, ending with OK
        int stored;                                    // the step the level keeps
    };
    const Case cases[] = {
        {"OK pressed while the pointer trembles a pixel or two", steps / 2,
         [&](CDPIValueSettingDlg& d) {
             const Point ok = design(384, 120);
             move(d, 0, ok);
             press(d, ok);
             // Moves of one or two pixels with the button held must not count as a slider drag, so
             // the typed number survives.
             for (Point jitter : {Point{1, 0}, Point{2, 1}, Point{1, 2}}) {
                 move(d, MK_LBUTTON, {ok.x + jitter.x, ok.y + jitter.y});
             }
             EXPECT_EQ(d.valueEdit->text(), QString::number(table.dpiAt(steps / 2)));
             // Released a pixel or two off the press point, yet still on OK, so it confirms.
             release(d, {ok.x + 1, ok.y + 2}); // the click on OK
         },
         steps / 2},
        {"a press beside the slider dragged across it", steps / 3,
         [&](CDPIValueSettingDlg& d) {
             // A press at 20, 100 lies outside the slider: dragging from there across the whole
             // bar in 7-pixel moves leaves the typed number alone.
             const Point beside = design(20, 100);
             move(d, 0, beside);
             press(d, beside);
             const Rect bar = slider(d)->rect;
             for (int x = bar.left; x <= bar.right; x += 7) {
                 move(d, MK_LBUTTON, {x, (bar.top + bar.bottom) / 2});
             }
             release(d, {bar.right, (bar.top + bar.bottom) / 2});
             EXPECT_EQ(d.valueEdit->text(), QString::number(table.dpiAt(steps / 3)));
             ClickIn(d, 384, 120);
         },
         steps / 3},
        {"a drag that began on the thumb takes the number along", steps / 2,
         [&](CDPIValueSettingDlg& d) {
             const Rect thumb = slider(d)->thumbRect;
             const Point grip{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
             move(d, 0, grip);
             press(d, grip);
             // 40 pixels past the bar's right end and 30 below it, a drag that began on the thumb
             // still pins the value at the last step.
             const Point end{slider(d)->rect.right + 40, grip.y + 30}; // beyond its end
             move(d, MK_LBUTTON, end);
             EXPECT_EQ(d.valueEdit->text(), QString::number(table.dpiAt(last)));
             release(d, end);
             ClickIn(d, 384, 120);
         },
         last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Profile().dpi.dpiLevel[3];
        // Each case must store a step other than the one left by the case before, or an unchanged
        // level would pass.
        ASSERT_NE(before, c.stored);
        Mark();
        bool ended = false;
        WhenShown<CDPIValueSettingDlg>([&](CDPIValueSettingDlg& dialog) {
            dialog.valueEdit->selectAll();
            QTest::keyClicks(dialog.valueEdit, QString::number(table.dpiAt(c.typed)));
            c.act(dialog);
            // Read inside the callback whether OK ended the dialog.
            ended = !dialog.IsModalRunning();
        });
        ClickAt(BarOf(3));
        Settle();
        EXPECT_TRUE(ended);
        EXPECT_EQ(Profile().dpi.dpiLevel[3], c.stored);
        EXPECT_EQ(window->Find<CDPIRadioButton>(ids::DpiLevelButton + 3)->dpiValue,
                  table.stepValueAt(static_cast<uint32_t>(c.stored)));
        const auto sent = Commands();
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_EQ(sent[0].command, 0x05);
        const uint16_t code = table.stepCodeAt(static_cast<uint32_t>(c.stored));
        EXPECT_EQ(sent[0].payload.at(2 + 2 * 3), code & 0xFF);
        EXPECT_EQ(sent[0].payload.at(3 + 2 * 3), code >> 8);
    }
}

TEST_F(DpiPageTest, TypedNumbersPickTheFirstStepThatReachesThem) {
    DpiTable table;
    table.dpiStepCount = 3;
    table.dpiStepValue[0] = 2; // 100, 200, 400 DPI
    table.dpiStepValue[1] = 4;
    table.dpiStepValue[2] = 8;
    // Each typed DPI picks the first step whose DPI reaches it: 101 passes 100, so step 1 (200
    // DPI); 5000 passes every step and keeps the last; 0 and -5 take step 0.
    const std::pair<int64_t, int> cases[] = {{0, 0},   {100, 0}, {101, 1},  {150, 1},
                                             {200, 1}, {400, 2}, {5000, 2}, {-5, 0}};
    for (const auto& [dpi, index] : cases) {
        EXPECT_EQ(CDPIValueSettingDlg::IndexOfTypedValue(table, 3, dpi), index) << dpi;
    }
}

TEST_F(DpiPageTest, ALevelColourIsPickedFromThePaletteOnly) {
    Start();
    const COLORREF before = Profile().dpi.dpiLevelColor[1];
    Mark();
    COLORREF picked = 0;
    WhenShown<CColorPaletteDlg>([&](CColorPaletteDlg& dialog) {
        // Rendered offscreen, so pixels can be compared with what a click picks.
        const QImage shown = dialog.RenderToImage();
        // The shipped palette has its gap colour only around the two areas: every pixel of
        // the areas can be picked.
        int gaps = 0;
        for (const Rect area : {Rect{18, 26, 222, 270}, Rect{244, 26, 473, 190}}) {
            for (int y = area.top; y < area.bottom; ++y) {
                for (int x = area.left; x < area.right; ++x) {
                    // Only the low 24 bits are compared, leaving alpha out.
                    gaps += (shown.pixel(x, y) & 0xFFFFFF) == 0x0F0F0F ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(gaps, 0);
        EXPECT_EQ(shown.pixel(10, 100) & 0xFFFFFF, 0x0F0F0FU);
        ClickIn(dialog, 10, 100); // the gap beside the first area
        EXPECT_EQ(dialog.pickedColor, before);
        ClickIn(dialog, 480, 280); // outside both areas
        EXPECT_EQ(dialog.pickedColor, before);
        const Point colour{150, 100};
        ClickIn(dialog, colour.x, colour.y);
        const QRgb pixel = shown.pixel(colour.x, colour.y);
        // The expected colour is the rendered pixel under the click, turned into a COLORREF.
        picked = fromQColor(QColor(pixel));
        EXPECT_EQ(dialog.pickedColor, picked);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ClickAt(SwatchOf(1));
    Settle();
    EXPECT_EQ(Profile().dpi.dpiLevelColor[1], picked);
    EXPECT_EQ(window->Find<CColorSelectButton>(ids::DpiColour + 1)->swatchColor, picked);
    const auto sent = Commands();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].command, 0x06);
    // Payload bytes 3 to 5 carry the COLORREF low byte first: red, green, blue.
    EXPECT_EQ(sent[0].payload.at(3), picked & 0xFF);
    EXPECT_EQ(sent[0].payload.at(4), (picked >> 8) & 0xFF);
    EXPECT_EQ(sent[0].payload.at(5), (picked >> 16) & 0xFF);

    // Closed without confirming: nothing changes.
    WhenShown<CColorPaletteDlg>([](CColorPaletteDlg& dialog) {
        // Picks a colour, then the click at 487, 13 closes the dialog without OK.
        ClickIn(dialog, 100, 100);
        ClickIn(dialog, 487, 13);
    });
    ClickAt(SwatchOf(1));
    Settle();
    EXPECT_EQ(Profile().dpi.dpiLevelColor[1], picked);
    EXPECT_TRUE(Commands().empty());
}
