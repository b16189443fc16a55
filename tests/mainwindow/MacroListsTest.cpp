/*
 * These tests check the macro library tree and the step list controls on a test dialog. The tree
 * test finds rows by click position: clicking a folder's icon opens it, clicking its name only
 * selects it, and clicking below the last row clears the selection, which also resets the
 * control's selectedRow. The step list keeps its selection when a click lands past the steps. A
 * helper builds both controls on one sheet at a given UI scale, and the gallery test saves it at
 * scales 1 and 2 and checks the width doubles.
 */
#include <QDir>

#include "macros/MacroLibrary.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "ui/TestDialog.h"

using namespace varlo;
using varlo::test::UiTest;

using MacroLists = UiTest;

TEST_F(MacroLists, TreeListRowsAndFolders) {
    MacroLibrary library;
    MacroItemLocation selection;
    // Work is added at the default selection and Copy goes inside it; resetting the selection to
    // none puts Paste at the top level.
    library.AddFolderAtSelection(u"Work", selection);
    library.AddMacroAtSelection(u"Copy", selection);
    selection = MacroItemLocation::none();
    library.AddMacroAtSelection(u"Paste", selection);
    auto* list =
        dialog.AddControl(0, std::make_unique<CEditShowList>(&dialog, 2015, Rect{0, 0, 145, 271}, 0,
                                                             0, QString(), 1, 1, 0));
    list->library = &library;
    list->SetFolderImages(QStringLiteral("foldr_open.png"), QStringLiteral("foldr_close.png"));
    EXPECT_EQ(list->id, 2015);
    EXPECT_EQ(list->visibleRows, 14);
    // Rows are found by y: 5 falls in the first row and 25 in the second. At x 60 the click lands
    // on the name, and at x 5 on the icon.
    dialog.click(60, 5); // on the folder's name: selects only
    EXPECT_EQ(library.selection, (MacroItemLocation{0, 0, 0, 0}));
    // While Work is closed, only Work and Paste are visible rows; opening it adds Copy, making
    // three.
    EXPECT_EQ(library.VisibleRowCount(), 2);
    dialog.click(5, 5); // on its icon: opens
    EXPECT_EQ(library.VisibleRowCount(), 3);
    dialog.click(60, 25);
    EXPECT_EQ(library.selection, (MacroItemLocation{1, 0, 0, 0}));
    // A double click flips isOpen even on a macro row, not only on folders.
    dialog.HandleLButtonDblClk(MK_LBUTTON, 60, 25); // a macro row's flag flips too
    EXPECT_EQ(library.ItemAt({1, 0, 0, 0})->isOpen, 1);
    // At y 200 there is no row to hit, so both the library selection and the control's selectedRow
    // fall back to -1.
    dialog.click(60, 200); // below the last row: no selection
    EXPECT_EQ(library.selection.stage, -1);
    EXPECT_EQ(list->selectedRow, -1);
    EXPECT_EQ(dialog.codesOf(2015).back(), test::Clicked);
    (void)dialog.RenderToImage();
}

TEST_F(MacroLists, StepListShowsTheMacro) {
    MacroKey macro;
    macro.InsertAction(0, makeAction(0x41, 0, 0, 0));
    macro.InsertAction(1, makeDelay(50));
    auto* list =
        dialog.AddControl(0, std::make_unique<CImageShowList>(&dialog, 2020, Rect{0, 0, 145, 271},
                                                              0, 0, QString(), 1, 1, 0));
    list->macro = &macro;
    dialog.click(60, 25);
    EXPECT_EQ(list->selectedRow, 1);
    // Unlike the tree, a click past the last step leaves the selection as it was.
    dialog.click(60, 100); // past the steps: the selection stays
    EXPECT_EQ(list->selectedRow, 1);
    EXPECT_EQ(list->id, 2020);
}

namespace {
// The library tree and a macro's steps as the controls' contact sheet showed them.
QImage listsPicture(float scale) {
    // The globals are reset first so that this scale and font apply only to this picture; the
    // gallery test resets them again afterwards.
    ResetUiGlobals();
    ui().uiScale = scale;
    ui().controlFontHeight = static_cast<int>(16 * scale);
    ui().controlFontFace = QStringLiteral("Corvane Light");
    test::TestDialog sheet;
    sheet.resize(scaled(350, scale), scaled(140, scale));
    MacroLibrary library;
    MacroItemLocation selection;
    library.AddFolderAtSelection(u"Games", selection);
    // Games is opened before Rocket jump goes in, so the picture shows it inside the folder.
    library.ItemAt(selection)->isOpen = 1;
    library.AddMacroAtSelection(u"Rocket jump", selection);
    selection = MacroItemLocation::none();
    library.AddFolderAtSelection(u"Office", selection);
    selection = MacroItemLocation::none();
    library.AddMacroAtSelection(u"Copy and paste", selection);
    auto* tree = sheet.AddControl(
        0, std::make_unique<CEditShowList>(&sheet, 2015, scaledRect(20, 20, 165, 120, scale), 0, 0,
                                           QString(), 1, 1, 0));
    tree->library = &library;
    tree->SetFolderImages(QStringLiteral("foldr_open.png"), QStringLiteral("foldr_close.png"));
    tree->selectedRow = 1;
    MacroKey macro;
    macro.InsertAction(0, makeAction(0xA2, 0, 0, 0));
    macro.InsertAction(1, makeDelay(50));
    macro.InsertAction(2, makeAction(0x43, 0, 0, 0));
    macro.InsertAction(3, makeAction(0x43, 0x80, 0, 0));
    macro.InsertAction(4, makeAction(0xE5, 0, 0, 0xFD));
    auto* steps = sheet.AddControl(
        0, std::make_unique<CImageShowList>(&sheet, 2020, scaledRect(185, 20, 330, 120, scale), 0,
                                            0, QString(), 1, 1, 0));
    steps->macro = &macro;
    steps->SetStepImages(QStringLiteral("macro_up.png"), QStringLiteral("macro_down.png"),
                         QStringLiteral("macro_time.png"));
    // Preset selections let the picture show a highlighted row in each list.
    steps->selectedRow = 2;
    return sheet.RenderToImage();
}
} // namespace

TEST(MacroListsGallery, TreeAndStepsAtBothScales) {
    QDir().mkpath(QStringLiteral(GALLERY_DIR));
    const QImage one = listsPicture(1.0F);
    const QImage two = listsPicture(2.0F);
    // All sizes go through scaled, so the picture at scale 2 is exactly twice as wide as at scale
    // 1.
    EXPECT_EQ(two.width(), 2 * one.width());
    EXPECT_TRUE(one.save(QStringLiteral(GALLERY_DIR "/macro-lists-scale1.png")));
    EXPECT_TRUE(two.save(QStringLiteral(GALLERY_DIR "/macro-lists-scale2.png")));
    ResetUiGlobals();
}
