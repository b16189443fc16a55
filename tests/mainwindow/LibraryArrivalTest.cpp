// The macro library arrives after the window shows. The window comes up without it, what needs
// it waits for it under a busy cursor, the mouse gets what the profiles' copies play (the same
// reports as with the library there), and nothing writes an empty library over the file.
#include <QTest>
#include <fstream>
#include <iterator>

#include "WindowFixture.h"
#include "device/MousePicture.h"
#include "macros/MacroLibraryFile.h"
#include "macroui/CEditShowList.h"
#include "macroui/CMacroManagerDlg.h"
#include "macroui/CMacroSelectDlg.h"
#include "mainwindow/WindowIds.h"

using namespace varlo;

namespace {

class LibraryArrivalTest : public varlo::test::WindowFixture {
protected:
    std::filesystem::path LibraryFile() const {
        return folder.path() / "config" / "MacroLibraryFile.mlf";
    }
    // Reload (three steps) and Jump (one), at the top level.
    void WriteLibrary() {
        MacroLibrary library;
        for (const char16_t* name : {u"Reload", u"Jump"}) {
            MacroItemLocation at = MacroItemLocation::none();
            ASSERT_GE(library.AddMacroAtSelection(name, at), 0);
            MacroKey& macro = *library.ItemAt(at)->macro;
            macro.InsertAction(0, makeAction(1, 0x00, 0x00, 0x15));
            if (name[0] == u'R') {
                macro.InsertAction(1, makeDelay(30));
                macro.InsertAction(2, makeAction(2, 0x00, 0x00, 0x15));
            }
        }
        std::filesystem::create_directories(folder.path() / "config");
        ASSERT_TRUE(WriteLibraryFile(LibraryFile(), library, MacroItemLocation::none()));
    }
    std::string LibraryBytes() const {
        std::ifstream in(LibraryFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The window starts with its library loader held by `gate`.
    void StartHeld(const test::LibraryGate& gate) {
        readLibrary = gate.Reader();
        waitForLibrary = false;
        Start();
    }
    void OpenMenuOf(int box) {
        const Rect r = window->FindControl(ids::FirstButtonBox + box)->rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The button plays the macro in `row` of the list, chosen as a user does (entry 9).
    void ChooseMacro(int box, int row) {
        WhenShown<CMacroSelectDlg>([row](CMacroSelectDlg& dialog) {
            const Rect list = dialog.tree->rect;
            const int y = list.top + row * dialog.tree->rowHeight() + 5;
            dialog.OnMouseMoveMessage(0, list.left + 30, y);
            dialog.HandleLButtonDown(MK_LBUTTON, list.left + 30, y);
            dialog.HandleLButtonUp(0, list.left + 30, y);
            ClickIn(dialog, 470, 342);
        });
        OpenMenuOf(box);
        Choose(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), 8);
        Settle(200);
    }
    // A start as if on a new mouse (no picture kept): every report it sends, recorded.
    std::vector<Sent1> StartAndRecord(const test::LibraryGate* gate) {
        std::filesystem::remove(folder.path() / kMousePictureFileName);
        mouse.clearTrace();
        Mark();
        readLibrary = gate != nullptr ? gate->Reader() : nullptr;
        waitForLibrary = gate == nullptr;
        Start();
        Settle(200);
        return Commands();
    }
};

} // namespace

TEST_F(LibraryArrivalTest, TheWindowShowsBeforeTheLibraryAndTheManagerOpensOnceItArrives) {
    WriteLibrary();
    test::LibraryGate gate;
    StartHeld(gate);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->LibraryReady());

    int rowsShown = -1;
    WhenShown<CMacroManagerDlg>([this, &rowsShown](CMacroManagerDlg& manager) {
        rowsShown = window->Library().VisibleRowCount();
        ClickIn(manager, 512, 13);
    });
    const Rect r = window->FindControl(ids::MacroManagerButton)->rect;
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QCoreApplication::processEvents();
    // Not opened on an empty library: the window says it is busy.
    EXPECT_EQ(rowsShown, -1);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

    gate.Release();
    WaitForLibrary();
    Settle();
    EXPECT_EQ(rowsShown, 2); // Reload and Jump
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->Startup().libraryLoaded);
}

TEST_F(LibraryArrivalTest, AQuitBeforeTheLibraryArrivedLeavesItsFileAsItWas) {
    WriteLibrary();
    const std::string before = LibraryBytes();
    {
        test::LibraryGate gate;
        StartHeld(gate);
        // A change of the profile: the quit saves it, and only it.
        OpenMenuOf(1); // the right button becomes a second left click
        Choose(PopupIn<MenuPopup>(ids::SLOT_MAIN_MENU), 0);
        Settle();
        const FunctionCode chosen = Profile().buttons[1].code;
        ASSERT_EQ(chosen, (FunctionCode{0x10, 0x01, 0x00}));
        gate.Release(); // the loader may finish or not before the window ends
        window.reset();
        EXPECT_EQ(LibraryBytes(), before);
        EXPECT_EQ(ReloadedStore().activeProfile().buttons[1].code, chosen);
    }
    // The next start has the library whole.
    readLibrary = nullptr;
    waitForLibrary = true;
    Start();
    EXPECT_EQ(window->Library().VisibleRowCount(), 2);
    EXPECT_EQ(LibraryBytes(), before);
}

TEST_F(LibraryArrivalTest, TheMouseGetsTheSameReportsBeforeTheLibraryArrivesAsWithIt) {
    WriteLibrary();
    Start();
    // Two buttons play one macro (one slot on the mouse), a third another.
    ChooseMacro(3, 0);
    ChooseMacro(6, 0);
    ChooseMacro(5, 1);
    ASSERT_EQ(Profile().buttons[6].macro.name, u"Reload");
    ASSERT_EQ(Profile().buttons[5].macro.name, u"Jump");
    window.reset();

    const std::vector<Sent1> withLibrary = StartAndRecord(nullptr);
    window.reset();
    test::LibraryGate gate;
    const std::vector<Sent1> beforeLibrary = StartAndRecord(&gate);
    EXPECT_FALSE(window->LibraryReady());
    EXPECT_TRUE(std::any_of(withLibrary.begin(), withLibrary.end(), [](const Sent1& report) {
        return report.command == 0x0E;
    })) << "the macros were uploaded";
    EXPECT_EQ(beforeLibrary, withLibrary);

    // The library changes nothing the mouse holds when it arrives.
    Mark();
    gate.Release();
    WaitForLibrary();
    Settle(200);
    EXPECT_TRUE(Commands().empty());
    ExpectMouseInLine("once the library arrived");
}
