// The button page as the user drives it: a box clicked, an entry of the menu or of a submenu
// chosen, a dialog answered; then the box, the profile entry and the key report on the wire.
#include <QKeyEvent>
#include <QTest>

#include <gmock/gmock.h>

#include "WindowFixture.h"
#include "dialogs/CFireKeyDlg.h"
#include "dialogs/CShortcutDlg.h"
#include "macros/MacroLibraryFile.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "macroui/CMacroSelectDlg.h"
#include "mainwindow/ButtonPage.h"
#include "mainwindow/WindowIds.h"
#include "platform/EditBox.h"
#include "settings/TextNames.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"

using namespace varlo;

namespace {

class ButtonPageTest : public varlo::test::WindowFixture {
protected:
    // Clicks the middle of the box's control rectangle (integer halves of left+right and
    // top+bottom) and returns whatever popup then sits in the main-menu slot, which may be null;
    // callers assert on it.
    MenuPopup* OpenMenuOf(int box) {
        const Rect r = window->FindControl(ids::FirstButtonBox + box)->rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU);
    }
    // Main-menu entry (1-based), then optionally an entry of the submenu it opens.
    void ChooseFor(int box, int entry, int subSlot = -1, int subEntry = 0) {
        // A null menu aborts this helper through ASSERT_NE, so the choice below is never attempted
        // on a closed menu.
        MenuPopup* menu = OpenMenuOf(box);
        ASSERT_NE(menu, nullptr);
        if (subSlot < 0) {
            Choose(menu, entry - 1);
            return;
        }
        // For a submenu the main entry is only hovered, not chosen; the move over its centre is
        // what opens the submenu in subSlot, whose entry is then chosen, again converted from
        // 1-based to 0-based.
        const Point at = menu->ItemCentre(entry - 1);
        menu->HandleMouseMove(at.x, at.y);
        Choose(PopupIn<MenuPopup>(subSlot), subEntry - 1);
    }
    std::u16string BoxText(int box) {
        // Reads the text the combo button displays, converted to UTF-16 so it compares directly
        // with entries of Texts().
        return window->Find<CComboButton>(ids::FirstButtonBox + box)->displayText.toStdU16String();
    }
    // Returns the text at that index of the window's text table; the numbers used in the tests are
    // indices, not literal strings.
    std::u16string T(int number) { return window->Texts()[number]; }
    // The key report a button's code travels in (slots 3 and 4 swap buttons 3 and 4).
    static Sent1 KeyReport(int button, FunctionCode code) {
        // Worked example: button 3 goes out in slot 4 and button 4 in slot 3, while button 6 stays
        // in slot 6.
        const uint8_t slot = button == 3 ? 4 : button == 4 ? 3 : static_cast<uint8_t>(button);
        // The report is command 0x04 with a four-byte payload: the slot, then the code's kind and
        // two parameters in that order.
        return {0x04, {slot, code.kind, code.param1, code.param2}};
    }
    void PressKey(QWidget* target, int evdev, bool release = false) {
        // The native scan code is the evdev code plus 8, the usual X11 keycode offset, so evdev 30
        // arrives as 38.
        QKeyEvent key(release ? QEvent::KeyRelease : QEvent::KeyPress, 0, Qt::NoModifier,
                      static_cast<quint32>(evdev + 8), 0, 0);
        // Each key of the keyboard has its own time, as the display server stamps it (the
        // capture reports an event that travels up to the parents once).
        key.setTimestamp(++keyTime_);
        // sendEvent delivers the key synchronously to the target; processEvents then runs whatever
        // the dialog queued in response.
        QCoreApplication::sendEvent(target, &key);
        QCoreApplication::processEvents();
    }
    // Only ever increments, so every synthetic key event carries a distinct, rising timestamp
    // within one test.
    quint64 keyTime_ = 0;
};

// One row of the menu table: which box, which main entry, optionally which submenu slot and
// 1-based submenu entry, and the label and code expected afterwards.
struct MenuCase {
    const char* name;
    int box;
    int entry;
    int subSlot;
    int subEntry;
    int labelText; // 0: the label is given below
    // Appended to the looked-up label; only the DPI lock row uses it, giving T(36) followed by
    // "-700".
    const char16_t* labelTail;
    FunctionCode code;
};

} // namespace

TEST_F(ButtonPageTest, EveryMenuPathStoresItsLabelAndCodeAndSendsOnlyThatButton) {
    const MenuCase cases[] = {
        {"main entry 8", 1, 8, -1, 0, 27, u"", {0x30, 0x32, 0x03}},
        {"main entry 14", 6, 14, -1, 0, 33, u"", {0x60, 0x04, 0x00}},
        {"no function", 7, 16, -1, 0, 34, u"", {0x00, 0x00, 0x00}},
        {"button 4", 2, 5, -1, 0, 24, u"", {0x10, 0x08, 0x00}},
        {"DPI submenu", 2, 6, ids::SLOT_DPI_MENU, 1, 40, u"", {0x40, 0x02, 0x00}},
        {"multimedia play", 3, 11, ids::SLOT_MEDIA_MENU, 5, 49, u"", {0x80, 0xCD, 0x00}},
        {"multimedia mail", 5, 11, ids::SLOT_MEDIA_MENU, 9, 53, u"", {0x80, 0x8A, 0x01}},
        {"office paste", 4, 12, ids::SLOT_OFFICE_MENU, 2, 61, u"", {0x70, 0x01, 0x19}},
        {"Windows Alt+F4", 6, 13, ids::SLOT_WINDOWS_MENU, 2, 76, u"", {0x70, 0x04, 0x3D}},
        {"DPI lock 700", 4, 15, ids::SLOT_LOCK_MENU, 6, 36, u"-700", {0x50, 0x06, 0x00}},
    };
    // All cases run in one started window, so each case changes a button that earlier cases may
    // already have changed.
    Start();
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Mark comes before every case because the Commands() check below expects only this case's
        // report.
        Mark();
        ChooseFor(c.box, c.entry, c.subSlot, c.subEntry);
        Settle();
        // For most rows the tail is empty, so the label is just the table text, for example T(27)
        // for main entry 8.
        const std::u16string label = T(c.labelText) + c.labelTail;
        EXPECT_EQ(BoxText(c.box), label);
        EXPECT_EQ(Profile().buttons[static_cast<size_t>(c.box)].label, label);
        EXPECT_EQ(Profile().buttons[static_cast<size_t>(c.box)].code, c.code);
        // Exactly one report, and only for the box just changed; for box 3 it is sent in slot 4 by
        // KeyReport.
        EXPECT_EQ(Commands(), std::vector<Sent1>{KeyReport(c.box, c.code)});
        // After a choice every popup slot from 0 to 7 must be closed, submenus included.
        for (int slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(window->Popup(slot), nullptr) << "slot " << slot;
        }
    }
    // Ten seconds later the profile file holds the last choice.
    window->OnTimer(ids::TIMER_SAVE);
    // T(34) is the label of the last "no function" case (box 7), converted to UTF-8 because the
    // file lines are read as std::string.
    const std::string wanted = QString::fromStdU16String(T(34)).toStdString();
    const auto lines = test::readLines(folder.path() / "config" / "default0.psf");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(wanted) != std::string::npos;
    }));
}

// Box 0 starts as the only left click, so moving it to another function must be refused.
TEST_F(ButtonPageTest, TheLastLeftClickCannotGo) {
    Start();
    Mark();
    // Entry 2 of box 0's main menu is right click; Settle waits 160 here so that any late report
    // would still be caught.
    ChooseFor(0, 2); // right click on the only left-click button
    Settle(160);
    // The refusal leaves the label T(20), the code {0x10, 0x01, 0x00}, no report and exactly one
    // notice.
    EXPECT_EQ(BoxText(0), T(20));
    EXPECT_EQ(Profile().buttons[0].code, (FunctionCode{0x10, 0x01, 0x00}));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(notices, std::vector<QString>{window->Text(texts::OneButtonKeepsLeftClick)});

    // With a second left click elsewhere the change goes through.
    ChooseFor(1, 1);
    ChooseFor(0, 2);
    Settle();
    EXPECT_EQ(Profile().buttons[0].code, (FunctionCode{0x10, 0x02, 0x00}));
    // One apply or two, as the 20 ms coalescing falls on a slow machine: both reports, once each.
    EXPECT_THAT(Commands(), testing::UnorderedElementsAre(KeyReport(0, {0x10, 0x02, 0x00}),
                                                          KeyReport(1, {0x10, 0x01, 0x00})));
    // The accepted change adds no notice; the single notice is still the earlier refusal.
    EXPECT_EQ(notices.size(), 1U);
}

TEST_F(ButtonPageTest, TheNinthBoxShowsAChoiceButStoresNothing) {
    Start();
    const ProfileRecord before = Profile();
    Mark();
    // The ninth box is never shown: its click notice opens its menu.
    window->ClickControl(ids::NinthButtonBox);
    MenuPopup* menu = PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    // Index 10 is the eleventh entry, the same one the menu table uses (entry 11) to reach the
    // media submenu.
    const Point media = menu->ItemCentre(10);
    menu->HandleMouseMove(media.x, media.y);
    // Index 5 is the sixth media entry; the table maps media entries 5 and 9 to texts 49 and 53,
    // so this one shows T(50).
    Choose(PopupIn<MenuPopup>(ids::SLOT_MEDIA_MENU), 5); // mute
    Settle();
    EXPECT_EQ(BoxText(8), T(50));
    // Only the box text changes: the stored buttons equal the snapshot taken before and no report
    // goes out.
    EXPECT_EQ(Profile().buttons, before.buttons);
    EXPECT_TRUE(Commands().empty());
    // A press on one of the menu's first entries (it raises the open submenus) changes nothing
    // at all.
    window->ClickControl(ids::NinthButtonBox);
    MenuPopup* again = PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU);
    ASSERT_NE(again, nullptr);
    const Point first = again->ItemCentre(0);
    again->HandleMouseMove(first.x, first.y);
    // Pressing the first entry, not a submenu entry, must leave the profile exactly as it was.
    again->HandleLButtonDown(first.x, first.y);
    EXPECT_EQ(Profile().buttons, before.buttons);
}

TEST_F(ButtonPageTest, HoverMarksFollowThePointerExceptForTheEighthBox) {
    Start();
    // Reference rendering with nothing hovered, against which each hover is compared.
    const QImage plain = window->RenderToImage();
    for (int box : {0, 4, 7}) {
        const Rect r = window->FindControl(ids::FirstButtonBox + box)->rect;
        window->OnMouseMoveMessage(0, r.left + 4, r.top + 4);
        window->HandleMouseHover();
        QCoreApplication::processEvents();
        // hoveredBox is 1-based, so box 0 reports 1 and 0 means no box is hovered.
        EXPECT_EQ(window->Buttons().hoveredBox, box + 1);
        // The box itself looks hovered; compare only the mouse picture.
        const QImage hovered = window->RenderToImage().copy(428, 121, 252, 482);
        // Only the crop of the mouse picture is compared: it must change for boxes 0 and 4 and
        // stay identical for box 7.
        EXPECT_EQ(hovered == plain.copy(428, 121, 252, 482), box == 7) << box;
        // Moving to (5, 5) and sending a leave must clear the hover back to 0 before the next box.
        window->OnMouseMoveMessage(0, 5, 5);
        window->HandleMouseLeave();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->Buttons().hoveredBox, 0);
    }
}

TEST_F(ButtonPageTest, FireKeyDialogAnswersIntoTheBoxThatOpenedIt) {
    Start();
    Mark();
    // The handler is registered before the menu choice that opens the dialog; it fills both edits
    // and confirms at (384, 120).
    WhenShown<CFireKeyDlg>([](CFireKeyDlg& dialog) {
        dialog.firstEdit->setText(QStringLiteral("30"));
        dialog.secondEdit->setText(QStringLiteral("7"));
        ClickIn(dialog, 384, 120);
    });
    ChooseFor(5, 7);
    Settle();
    // The expected label is T(26) with one trailing '+' removed if present; an empty text is left
    // as it is.
    std::u16string label = T(26);
    if (!label.empty() && label.back() == u'+') {
        label.pop_back();
    }
    EXPECT_EQ(BoxText(5), label);
    // The two typed numbers become the code's parameters unchanged: 30 and 7 after kind 0x30.
    EXPECT_EQ(Profile().buttons[5].code, (FunctionCode{0x30, 30, 7}));
    EXPECT_EQ(Commands(), std::vector<Sent1>{KeyReport(5, {0x30, 30, 7})});
}

TEST_F(ButtonPageTest, ShortcutDialogTakesKeysByTheirPlace) {
    Start();
    Mark();
    WhenShown<CShortcutDlg>([this](CShortcutDlg& dialog) {
        // A click at (0, 0) hits no control and must not disturb the dialog.
        ClickIn(dialog, 0, 0);        // nothing there
        for (int id : {2006, 2008}) { // Ctrl and Shift
            const Rect r = dialog.FindControl(id)->rect;
            dialog.OnMouseMoveMessage(0, r.left + 2, r.top + 2);
            // Each box gets the full move, press and release sequence, so it is clicked as a user
            // would.
            dialog.HandleLButtonDown(MK_LBUTTON, r.left + 2, r.top + 2);
            dialog.HandleLButtonUp(0, r.left + 2, r.top + 2);
        }
        PressKey(&dialog, 30);       // A
        // A lone Shift key press and release must leave keyText as "A", already captured by the A
        // press.
        PressKey(&dialog, 42);       // left Shift: ignored
        PressKey(&dialog, 42, true); // its release too
        PressKey(&dialog, 30, true);
        EXPECT_EQ(dialog.keyText, u"A");
        // In this dialog (294, 120) confirms; the two ticked modifiers and the key make the label
        // "Ctrl+Shift+A".
        ClickIn(dialog, 294, 120); // confirm
    });
    ChooseFor(3, 10);
    Settle();
    EXPECT_EQ(BoxText(3), u"Ctrl+Shift+A");
    EXPECT_EQ(Profile().buttons[3].code, (FunctionCode{0x70, 0x03, 0x04}));
    EXPECT_EQ(Commands(), std::vector<Sent1>{KeyReport(3, {0x70, 0x03, 0x04})});

    // Nothing chosen: no answer, the button keeps its function.
    WhenShown<CShortcutDlg>([](CShortcutDlg& dialog) { ClickIn(dialog, 294, 120); });
    ChooseFor(3, 10);
    Settle();
    EXPECT_EQ(BoxText(3), u"Ctrl+Shift+A");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonPageTest, AMacroFromTheLibraryIsCopiedIntoTheButtonAndUploaded) {
    {
        // The library is written before Start so that the macro is already in the library file
        // when the window starts.
        MacroLibrary library;
        MacroItemLocation at = MacroItemLocation::none();
        // A negative return means the add failed; the location at is filled so the new item can be
        // reached next.
        ASSERT_GE(library.AddMacroAtSelection(u"Reload", at), 0);
        MacroKey& macro = *library.ItemAt(at)->macro;
        // Three actions in all, a press, a 30 delay and a release of the same key, which the check
        // on MacroActionNum expects as 3.
        macro.InsertAction(0, makeAction(1, 0x00, 0x00, 0x15)); // R down
        macro.InsertAction(1, makeDelay(30));
        macro.InsertAction(2, makeAction(2, 0x00, 0x00, 0x15));
        std::filesystem::create_directories(folder.path() / "config");
        ASSERT_TRUE(WriteLibraryFile(folder.path() / "config" / "MacroLibraryFile.mlf", library,
                                     MacroItemLocation::none()));
    }
    Start();
    Mark();
    WhenShown<CMacroSelectDlg>([this](CMacroSelectDlg& dialog) {
        // Confirming before any row is selected must raise the SelectMacroFirst notice and keep
        // the dialog open.
        ClickIn(dialog, 470, 342); // confirm with nothing chosen: a notice
        const Rect row = dialog.tree->rect;
        // Clicks 30 pixels in and 5 down from the tree's top-left corner, which selects the first
        // row, the only macro.
        dialog.OnMouseMoveMessage(0, row.left + 30, row.top + 5);
        dialog.HandleLButtonDown(MK_LBUTTON, row.left + 30, row.top + 5);
        dialog.HandleLButtonUp(0, row.left + 30, row.top + 5);
        ClickIn(dialog, 470, 342);
    });
    // One dialog notice is expected, the one raised by the empty confirm.
    TakeNotices(1);
    ChooseFor(6, 9);
    Settle(200);
    EXPECT_EQ(dialogNotices, std::vector<QString>{window->Text(texts::SelectMacroFirst)});
    // The label is T(190) followed by the macro's name, and the macro itself is stored with the
    // button.
    EXPECT_EQ(BoxText(6), T(190) + u"Reload");
    const ButtonAssignment& button = Profile().buttons[6];
    EXPECT_EQ(button.code.kind, 0x90);
    EXPECT_EQ(button.macro.name, u"Reload");
    EXPECT_EQ(button.macro.MacroActionNum, 3U);
    const auto sent = Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Sent1& report) {
        // Among the reports is a key report for slot 6 with kind 0x90; button 6 is not swapped by
        // KeyReport.
        return report.command == 0x04 && report.payload.at(0) == 6 && report.payload.at(1) == 0x90;
    }));
    // Besides the key report, at least one command 0x0E must also be sent for the macro.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [](const Sent1& report) { return report.command == 0x0E; }));
}

TEST_F(ButtonPageTest, FireKeyNumbersAreBoundedAndOnlyDigitsAreQuiet) {
    Start();
    Mark();
    WhenShown<CFireKeyDlg>([this](CFireKeyDlg& dialog) {
        // The dialog opens with 50 in the first edit and 0 in the second.
        EXPECT_EQ(dialog.firstEdit->text(), QStringLiteral("50"));
        EXPECT_EQ(dialog.secondEdit->text(), QStringLiteral("0"));
        // Too small: refused, the dialog stays.
        dialog.firstEdit->setText(QStringLiteral("4"));
        TakeNotices(1);
        ClickIn(dialog, 384, 120);
        // Confirming with 4 is refused: the dialog is still running and one notice has been
        // raised.
        EXPECT_TRUE(dialog.IsModalRunning());
        // Too large: pulled back to 255 once the typing pauses, with one notice each.
        TakeNotices(2);
        dialog.firstEdit->selectAll();
        // keyClicks types real keys so that the range check runs on the typed text, not only on
        // setText.
        QTest::keyClicks(dialog.firstEdit, QStringLiteral("300"));
        dialog.secondEdit->selectAll();
        QTest::keyClicks(dialog.secondEdit, QStringLiteral("300"));
        // qWaitFor polls until both edits read 255 or its timeout passes; on failure both texts
        // are printed.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return dialog.firstEdit->text() == QStringLiteral("255") &&
                   dialog.secondEdit->text() == QStringLiteral("255");
        })) << dialog.firstEdit->text().toStdString()
            << " " << dialog.secondEdit->text().toStdString();
        // A letter is answered with a notice and still typed; the digits before it count.
        TakeNotices(1);
        dialog.secondEdit->selectAll();
        QTest::keyClicks(dialog.secondEdit, QStringLiteral("9x"));
        // The letter stays in the edit; the 9 before it is what becomes the second parameter.
        EXPECT_EQ(dialog.secondEdit->text(), QStringLiteral("9x"));
        dialog.firstEdit->selectAll();
        QTest::keyClicks(dialog.firstEdit, QStringLiteral("5"));
        // A 5 is accepted where the 4 was refused, so confirming gives the code {0x30, 5, 9}.
        ClickIn(dialog, 384, 120);
    });
    ChooseFor(2, 7);
    Settle();
    // The notices come in order: the refused 4, the 300 in the first edit, the 300 in the second,
    // then the letter.
    EXPECT_EQ(dialogNotices, (std::vector<QString>{window->Text(texts::IntervalRange),
                                                   window->Text(texts::IntervalRange),
                                                   window->Text(texts::RepeatCountRange),
                                                   window->Text(texts::DigitsOnly)}));
    EXPECT_EQ(Profile().buttons[2].code, (FunctionCode{0x30, 5, 9}));
    EXPECT_EQ(Commands(), std::vector<Sent1>{KeyReport(2, {0x30, 5, 9})});

    // Cancel sends nothing.
    WhenShown<CFireKeyDlg>([](CFireKeyDlg& dialog) { ClickIn(dialog, 294, 120); });
    ChooseFor(2, 7);
    Settle();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonPageTest, ModifiersHeldWithTheKeyTickTheirBoxes) {
    Start();
    Mark();
    WhenShown<CShortcutDlg>([this](CShortcutDlg& dialog) {
        // Before any key, the key area says what to do.
        EXPECT_EQ(dialog.Find<CStaticText>(2012)->caption, window->Text(texts::PressShortcut));
        // Ctrl and Shift are held while K goes down, then all three are released in reverse order;
        // only K appears in the key area.
        for (int evdev : {29, 42, 37}) { // Ctrl, Shift, K
            PressKey(&dialog, evdev);
        }
        for (int evdev : {37, 42, 29}) {
            PressKey(&dialog, evdev, true);
        }
        EXPECT_EQ(dialog.Find<CStaticText>(2012)->caption, QStringLiteral("K"));
        ClickIn(dialog, 294, 120);
    });
    ChooseFor(4, 10);
    Settle();
    EXPECT_EQ(BoxText(4), u"Ctrl+Shift+K");
    // The held modifiers tick their boxes, so the result matches ticking Ctrl and Shift by hand:
    // "Ctrl+Shift+K".
    EXPECT_EQ(Profile().buttons[4].code, (FunctionCode{0x70, 0x03, 0x0E}));
    EXPECT_EQ(Commands(), std::vector<Sent1>{KeyReport(4, {0x70, 0x03, 0x0E})});

    // Escape and Enter are captured as keys; Cancel and the close button still end the dialog
    // and the button keeps its combination.
    for (Point button : {Point{384, 120}, Point{412, 11}}) {
        WhenShown<CShortcutDlg>([this, button](CShortcutDlg& dialog) {
            PressKey(&dialog, 1); // Escape
            PressKey(&dialog, 1, true);
            // Enter is only pressed, never released, and must not end the dialog the way a default
            // button would.
            PressKey(&dialog, 28); // Enter
            EXPECT_TRUE(dialog.IsModalRunning());
            ClickIn(dialog, button.x, button.y);
            EXPECT_FALSE(dialog.IsModalRunning());
        });
        ChooseFor(4, 10);
        Settle();
        EXPECT_EQ(BoxText(4), u"Ctrl+Shift+K");
        EXPECT_TRUE(Commands().empty());
    }
}

TEST_F(ButtonPageTest, ShortcutsFromModifiersAndKeys) {
    struct Row {
        const char* name;
        std::vector<int> boxes; // 2005 key only, 2006 Ctrl, 2008 Shift, 2007 Alt, 2009 Win
        int evdev;              // 0: no key
        const char16_t* label;
        FunctionCode code;
    };
    // Each row clicks its boxes, presses its key if any, then presses Ctrl, Alt and Win alone,
    // which must leave the result as it was.
    const Row rows[] = {
        {"Alt alone", {2007}, 0, u"Alt", {0x70, 0x04, 0x00}},
        {"key only wins over Ctrl", {2006, 2005}, 63, u"F5", {0x70, 0x00, 0x3E}},
        {"Win and comma", {2009}, 51, u"Win+,", {0x70, 0x08, 0x36}},
    };
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Mark();
        WhenShown<CShortcutDlg>([this, &row](CShortcutDlg& dialog) {
            for (int id : row.boxes) {
                const Rect r = dialog.FindControl(id)->rect;
                dialog.OnMouseMoveMessage(0, r.left + 2, r.top + 2);
                dialog.HandleLButtonDown(MK_LBUTTON, r.left + 2, r.top + 2);
                dialog.HandleLButtonUp(0, r.left + 2, r.top + 2);
            }
            if (row.evdev != 0) {
                PressKey(&dialog, row.evdev);
                PressKey(&dialog, row.evdev, true);
            }
            for (int modifier : {29, 56, 125}) { // Ctrl, Alt, Win alone change nothing
                PressKey(&dialog, modifier);
            }
            ClickIn(dialog, 294, 120);
        });
        ChooseFor(5, 10);
        Settle();
        EXPECT_EQ(BoxText(5), row.label);
        EXPECT_EQ(Profile().buttons[5].code, row.code);
        // Each row runs from a fresh Mark and must send exactly one report for box 5.
        EXPECT_EQ(Commands(), std::vector<Sent1>{KeyReport(5, row.code)});
    }
}
