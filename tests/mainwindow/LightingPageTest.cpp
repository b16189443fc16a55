// The lighting section as the user drives it: the mode menu, colour slots with their minimum
// rules, speed and brightness, direction, a slot's colour; then the controls, the profile and the
// lighting report on the wire.
#include "mainwindow/LightingPage.h"
#include "WindowFixture.h"
#include "dialogs/CColorPaletteDlg.h"
#include "mainwindow/WindowIds.h"
#include "ui/CColorSelectButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/CSliderControl.h"

using namespace varlo;

namespace {

// Each test writes profile 0's lighting before the window starts, then drives the section through
// clicks placed relative to the lighting header's origin, and reads the result from the profile,
// the controls and the reports sent since the last Mark().
class LightingPageTest : public varlo::test::WindowFixture {
protected:
    // Sets profile 0's lighting mode; unless keepSlots is true, it first clears every slot of that
    // mode and then marks only the listed ones, so StartInMode(3, {0}) gives steady mode with slot
    // 0 alone in use, while keepSlots leaves the stored selection untouched.
    void StartInMode(int mode, std::initializer_list<int> selected = {}, bool keepSlots = false) {
        PrepareFiles([&](SettingsStore& store) {
            LightingSettings& l = store.profiles[0].lighting;
            // Only the first byte carries the mode; the tests compare the whole array with {mode,
            // 0, 0}.
            l.lighting1Mode = {static_cast<uint8_t>(mode), 0, 0};
            if (!keepSlots) {
                l.lighting1ColorSelected[static_cast<size_t>(mode)].fill(0);
                for (int slot : selected) {
                    l.lighting1ColorSelected[static_cast<size_t>(mode)][static_cast<size_t>(slot)] =
                        1;
                }
            }
        });
        Start();
    }
    // A point relative to the section's origin, in design units.
    Point InSection(int x, int y) {
        const Point origin = window->SectionOrigin(ids::LightingHeader);
        return {origin.x + x, origin.y + y};
    }
    // Scales a section point from design units by the window's uiScale, for the raw mouse-message
    // calls, which take device coordinates where ClickDesign takes design units.
    Point DevicePoint(int x, int y) {
        const Point p = InSection(x, y);
        const float s = ui().uiScale;
        return {scaled(p.x, s), scaled(p.y, s)};
    }
    void ClickSlot(int slot) {
        // Slots sit 26 design units apart from x 52 on row 144, so slot 2 is at (104, 144) within
        // the section.
        const Point p = InSection(52 + 26 * slot, 144);
        ClickDesign(p.x, p.y);
        Settle(220); // the single-click timer is 150 ms
    }
    void ClickRelative(int x, int y) {
        const Point p = InSection(x, y);
        ClickDesign(p.x, p.y);
    }
    // Visibility is judged by isLive(), not by whether the control exists, since hidden controls
    // are still found by id.
    bool Shown(int id) { return window->FindControl(id)->isLive(); }
    const LightingSettings& L() { return Profile().lighting; }
    // Reads the stored flag in the profile, which the test checks separately from the slot
    // button's own selected state.
    uint8_t Selected(int mode, int slot) {
        return L().lighting1ColorSelected[static_cast<size_t>(mode)][static_cast<size_t>(slot)];
    }
    QString ValueText(int id) { return window->Find<CStaticText>(id)->caption; }
};

// One click on slot `click` while only the `selected` slots of `mode` are in use; `notice` is the
// text id expected when the click is refused.
struct SlotCase {
    const char* name;
    int mode;
    std::vector<int> selected;
    int click;
    bool selectedAfter;
    int notice; // 0: none
};

} // namespace

// Every case starts its own window from freshly written files, so one case's selection never
// carries into the next.
TEST_F(LightingPageTest, ColourSlotsKeepEachModesMinimum) {
    const SlotCase cases[] = {
        {"mode 2, the only slot in use", 2, {4}, 4, true, 153},
        {"mode 2, one of two", 2, {1, 4}, 4, false, 0},
        {"mode 2, a slot not in use", 2, {4}, 5, true, 0},
        {"mode 3, never", 3, {0}, 0, true, 153},
        {"mode 6, one of exactly two", 6, {0, 5}, 0, true, 154},
        {"mode 6, one of three", 6, {0, 1, 5}, 0, false, 0},
        {"mode 6, the only one", 6, {0}, 0, false, 0},
        {"mode 7, its default two", 7, {0, 1}, 0, true, 153},
        // Duo breathing sends one colour: only that one is shown and counted.
        {"mode 7, its one colour", 7, {0}, 0, true, 153},
        {"mode 7, a hidden second colour is not counted", 7, {1}, 0, true, 0},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareFiles([&](SettingsStore& store) {
            LightingSettings& l = store.profiles[0].lighting;
            l.lighting1Mode = {static_cast<uint8_t>(c.mode), 0, 0};
            l.lighting1ColorSelected[static_cast<size_t>(c.mode)].fill(0);
            for (int slot : c.selected) {
                l.lighting1ColorSelected[static_cast<size_t>(c.mode)][static_cast<size_t>(slot)] =
                    1;
            }
        });
        Start();
        Mark();
        ClickSlot(c.click);
        EXPECT_EQ(Selected(c.mode, c.click) != 0, c.selectedAfter);
        EXPECT_EQ(window->Find<CColorSelectCheckButton>(ids::FirstColourSlot + c.click)->selected !=
                      0,
                  c.selectedAfter);
        // A refused click leaves the setting as it was, so the page must show exactly that one
        // notice and send no report.
        if (c.notice != 0) {
            EXPECT_EQ(notices, std::vector<QString>{window->Text(c.notice)});
            EXPECT_TRUE(Commands().empty()); // the same settings: nothing differs
        } else {
            EXPECT_TRUE(notices.empty());
            const auto sent = Commands();
            ASSERT_EQ(sent.size(), 1U);
            EXPECT_EQ(sent[0].command, 0x08);
            EXPECT_EQ(sent[0].payload.at(0), c.mode);
            // In colour cycle the third payload byte counts the slots in use: {1, 4} with slot 4
            // cleared gives 2 - 1 = 1, and {4} with slot 5 added gives 1 + 1 = 2.
            if (c.mode == 2) {
                const bool wasInUse =
                    std::find(c.selected.begin(), c.selected.end(), c.click) != c.selected.end();
                const size_t inUse = c.selected.size() + (!wasInUse && c.selectedAfter ? 1 : 0) -
                                     (wasInUse && !c.selectedAfter ? 1 : 0);
                EXPECT_EQ(sent[0].payload.at(2), inUse);
            }
            if (c.mode == 6) { // a cleared slot goes out black
                EXPECT_EQ(sent[0].payload.at(2), 0);
                EXPECT_EQ(sent[0].payload.at(3), 0);
                EXPECT_EQ(sent[0].payload.at(4), 0);
            }
        }
        // Tears down the window, UI globals and the mouse link, and empties the notices, so the
        // next case's checks see only its own notices and reports.
        window.reset();
        ResetUiGlobals();
        mouse.unplug(MouseUnit::Wired);
        notices.clear();
    }
}

// Mode 7's speed is moved to its last position before leaving, to check that coming back to mode 7
// shows its own stored speed again; stored 2 is shown as "3".
TEST_F(LightingPageTest, TheModeMenuStoresTheModeAndShowsItsControls) {
    StartInMode(7, {}, true);
    // Speed of mode 7 to its last position, then away to mode 9 and back.
    ClickRelative(186, 73);
    Settle();
    EXPECT_EQ(L().lighting1Speed[7], 2);
    EXPECT_EQ(ValueText(ids::SpeedValue), QStringLiteral("3"));
    // `entry` is the 1-based menu entry, hence entry - 1 in Choose; the menu order differs from
    // the mode numbers, as entry 8 stores mode 9 and entry 9 stores mode 0.
    struct ModeRow {
        int entry;
        int mode;
        int labelText;
        std::vector<int> shown;
        std::vector<int> hidden;
    };
    const ModeRow rows[] = {
        {9,
         0,
         109,
         {},
         {ids::SpeedSlider, ids::BrightnessSlider, ids::ColourCaption, ids::FirstColourSlot,
          ids::DirectionUp}},
        {1,
         1,
         100,
         {ids::SpeedSlider, ids::DirectionUp, ids::DirectionDown},
         {ids::BrightnessSlider, ids::FirstColourSlot}},
        {3,
         3,
         102,
         {ids::BrightnessSlider, ids::BrightnessValue, ids::FirstColourSlot},
         {ids::SpeedSlider, ids::FirstColourSlot + 1, ids::DirectionUp}},
        {6,
         6,
         105,
         {ids::FirstColourSlot + 6},
         {ids::FirstColourSlot + 7, ids::SpeedSlider, ids::BrightnessSlider}},
        {8, 9, 108, {ids::SpeedSlider}, {ids::FirstColourSlot, ids::BrightnessSlider}},
        {7,
         7,
         106,
         {ids::SpeedSlider, ids::FirstColourSlot},
         {ids::FirstColourSlot + 1, ids::DirectionUp}},
    };
    // Each pick must close the popup, store the mode and its name, show and hide the listed
    // controls, and send exactly one lighting report (command 0x08) whose first payload byte is
    // the mode.
    for (const ModeRow& row : rows) {
        SCOPED_TRACE(row.mode);
        Mark();
        const Point box = InSection(100, 20);
        ClickDesign(box.x, box.y);
        Choose(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), row.entry - 1);
        Settle();
        EXPECT_EQ(window->Popup(ids::SLOT_MAIN_MENU), nullptr);
        EXPECT_EQ(L().lighting1Mode,
                  (std::array<uint8_t, 3>{static_cast<uint8_t>(row.mode), 0, 0}));
        EXPECT_EQ(L().lighting1Name, window->Texts()[row.labelText]);
        EXPECT_EQ(window->Find<CComboButton>(ids::LightingModeBox)->displayText,
                  window->Text(row.labelText));
        EXPECT_TRUE(Shown(ids::LightingModeBox));
        for (int id : row.shown) {
            EXPECT_TRUE(Shown(id)) << id;
        }
        for (int id : row.hidden) {
            EXPECT_FALSE(Shown(id)) << id;
        }
        const auto sent = Commands();
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_EQ(sent[0].command, 0x08);
        EXPECT_EQ(sent[0].payload.at(0), row.mode);
    }
    // Back in mode 7, its own speed again.
    EXPECT_EQ(ValueText(ids::SpeedValue), QStringLiteral("3"));
}

// Each slot gets a distinct colour, 0x102030 + 0x010101 * (mode * 16 + slot); mode 2 slot 1 gives
// 0x102030 + 0x212121 = 0x314151.
TEST_F(LightingPageTest, EachModeOffersTheColourSlotsItsReportCarriesAndNoOther) {
    // Every slot of every mode in use with a colour of its own: what the page offers is then
    // exactly what the lighting report can carry, slot by slot.
    PrepareFiles([](SettingsStore& store) {
        LightingSettings& l = store.profiles[0].lighting;
        l.lighting1Mode = {0, 0, 0};
        for (size_t mode = 0; mode < LIGHTING_MODE_COUNT; ++mode) {
            for (size_t slot = 0; slot < LIGHTING_SLOT_COUNT; ++slot) {
                l.lighting1ColorSelected[mode][slot] = 1;
                l.lighting1FixedColor[mode][slot] =
                    static_cast<Colour>(0x102030 + 0x010101 * (mode * 16 + slot));
            }
        }
    });
    Start();
    struct Row {
        int entry;
        int mode;
        size_t offered;     // slots on the page
        size_t firstColour; // where the colours start in the report's payload
    };
    // `offered` is how many slots the page shows for the mode and `firstColour` is the payload
    // offset of the first colour, three bytes per slot after it.
    const Row rows[] = {
        {2, 2, 7, 3}, // colour cycle: a count, then the colours in use
        {3, 3, 1, 2}, // steady
        {6, 6, 7, 2}, // flow: seven colours, always
        {7, 7, 1, 2}, // duo breathing
        {8, 9, 0, 0}, // reactive: none
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        Mark();
        const Point box = InSection(100, 20);
        ClickDesign(box.x, box.y);
        Choose(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), row.entry - 1);
        Settle();
        // The first `slots` slots, no other.
        for (size_t slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(Shown(ids::FirstColourSlot + static_cast<int>(slot)), slot < row.offered)
                << slot;
        }
        EXPECT_EQ(Shown(ids::ColourCaption), row.offered > 0);
        const auto sent = Commands();
        ASSERT_EQ(sent.size(), 1U);
        const std::vector<uint8_t>& payload = sent[0].payload;
        // The payload is the report's length byte's worth: nothing after the offered slots.
        EXPECT_EQ(payload.size(), row.offered == 0 ? 2 : row.firstColour + 3 * row.offered);
        for (size_t slot = 0; slot < row.offered; ++slot) {
            const Colour c =
                window->Find<CColorSelectCheckButton>(ids::FirstColourSlot + static_cast<int>(slot))
                    ->swatchColor;
            const size_t at = row.firstColour + 3 * slot;
            ASSERT_LT(at + 2, payload.size());
            // Colours go out low byte first: 0x314151 is sent as 0x51, 0x41, 0x31.
            EXPECT_EQ(payload[at], c & 0xFF) << slot;
            EXPECT_EQ(payload[at + 1], (c >> 8) & 0xFF) << slot;
            EXPECT_EQ(payload[at + 2], (c >> 16) & 0xFF) << slot;
        }
    }
}

// The drag starts on the knob's centre and moves in 6-pixel steps; the value text is recorded only
// when it changes, so `seen` lists each position passed once per direction.
TEST_F(LightingPageTest, BrightnessFollowsADragButTheMouseHearsOnlyTheEnd) {
    StartInMode(3, {0});
    const auto* slider = window->Find<CSliderControl>(ids::BrightnessSlider);
    ASSERT_NE(slider, nullptr);
    const Rect knob = slider->thumbRect;
    const int y = (knob.top + knob.bottom) / 2;
    (void)window->RenderToImage();
    Mark();
    window->OnMouseMoveMessage(0, (knob.left + knob.right) / 2, y);
    window->HandleLButtonDown(MK_LBUTTON, (knob.left + knob.right) / 2, y);
    // From 100% at the right end to the left end and back to 75%.
    const Point left = DevicePoint(30, 73);
    std::vector<QString> seen;
    auto dragTo = [&](int x) {
        window->OnMouseMoveMessage(MK_LBUTTON, x, y);
        if (seen.empty() || seen.back() != ValueText(ids::BrightnessValue)) {
            seen.push_back(ValueText(ids::BrightnessValue));
        }
    };
    for (int x = knob.left; x >= left.x; x -= 6) {
        dragTo(x);
    }
    // Reaching the left end stores 0, the lowest position, which the text shows as 25%.
    EXPECT_EQ(L().lighting1Brightness[3], 0);
    // 145 * 2 / 3 integer-divides to 96, so the drag ends at x 138 in design units, which the
    // checks below expect as 75%.
    const Point threeQuarters = DevicePoint(42 + 145 * 2 / 3, 73);
    for (int x = left.x; x <= threeQuarters.x; x += 6) {
        dragTo(x);
    }
    Settle();
    // While the button is still held nothing has been sent; only the release sends the report.
    EXPECT_TRUE(Commands().empty());
    window->HandleLButtonUp(0, threeQuarters.x, y);
    Settle();
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("100%"), QStringLiteral("75%"),
                                          QStringLiteral("50%"), QStringLiteral("25%"),
                                          QStringLiteral("50%"), QStringLiteral("75%")}));
    // Stored 2 is 75%; the report carries it in the high nibble of the second payload byte as 3,
    // one above the stored value.
    EXPECT_EQ(L().lighting1Brightness[3], 2);
    const auto sent = Commands();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].payload.at(1) >> 4, 3);
}

// In mode 1 a click on down stores direction 0 and sends it as the third payload byte, and a click
// on up stores 1.
TEST_F(LightingPageTest, DirectionAndADoubleClickedSlotsColour) {
    StartInMode(1, {}, true);
    Mark();
    ClickRelative(95, 143); // down
    Settle();
    EXPECT_EQ(L().lighting1Direction[1], 0);
    auto sent = Commands();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].payload.at(2), 0);
    ClickRelative(56, 143); // up
    Settle();
    EXPECT_EQ(L().lighting1Direction[1], 1);

    // Mode 2: a double click opens the palette for that slot and does not toggle it.
    const Point box = InSection(100, 20);
    ClickDesign(box.x, box.y);
    // Choose takes a 0-based index, so 1 picks the second entry, mode 2.
    Choose(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), 1);
    Settle();
    Mark();
    // The first click in the palette picks a colour, which is read back before the second click
    // ends the dialog, so the test knows exactly which colour the slot must take.
    COLORREF picked = 0;
    WhenShown<CColorPaletteDlg>([&](CColorPaletteDlg& dialog) {
        ClickIn(dialog, 300, 60);
        picked = dialog.pickedColor;
        ClickIn(dialog, 425, 244);
    });
    const Point slot = DevicePoint(52 + 26 * 2, 144);
    // The messages follow the order in which a double click arrives: down, up, double-click, up;
    // waiting 220 ms outlasts the single-click timer, so a wrong toggle of the slot would have
    // shown by then.
    window->OnMouseMoveMessage(0, slot.x, slot.y);
    window->HandleLButtonDown(MK_LBUTTON, slot.x, slot.y);
    window->HandleLButtonUp(0, slot.x, slot.y);
    window->HandleLButtonDblClk(MK_LBUTTON, slot.x, slot.y);
    window->HandleLButtonUp(0, slot.x, slot.y);
    Settle(220);
    EXPECT_EQ(L().lighting1FixedColor[2][2], picked);
    EXPECT_EQ(Selected(2, 2), 1);
    EXPECT_EQ(window->Find<CColorSelectCheckButton>(ids::FirstColourSlot + 2)->swatchColor, picked);
    sent = Commands();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].payload.at(2), 7); // still seven colours in use
    // Slot 2's colour starts at offset 3 + 3 * 2 = 9, low byte first.
    EXPECT_EQ(sent[0].payload.at(3 + 3 * 2), picked & 0xFF);
}
