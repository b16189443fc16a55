/*
 * Exercises the three-level tree of items that MacroLibrary addresses by MacroItemLocation.
 * Additions go by the selected item, and deletions close the gap by moving later items with their
 * subtrees. Open folders decide which items become flattened rows. Each successful add moves the
 * selection to the new item, and each new macro takes its id from nextMacroKeyIndex, which
 * ClearLibrary keeps.
 */
#include <gtest/gtest.h>

#include "macros/MacroLibrary.h"

using namespace varlo;

namespace {
MacroItemLocation at(int stage, int s0, int s1 = 0, int s2 = 0) {
    return {stage, s0, s1, s2};
}

// Top level: Work (folder: Sub (folder: Deep), Copy), Paste.
void buildSample(MacroLibrary& library) {
    // Adding a folder selects it, so the next add goes inside it; adding a macro selects the
    // macro. Deep gets id 1, Copy 2 and Paste 3.
    MacroItemLocation selection;
    ASSERT_EQ(library.AddFolderAtSelection(u"Work", selection), 0);
    EXPECT_EQ(selection, at(0, 0));
    ASSERT_EQ(library.AddFolderAtSelection(u"Sub", selection), 0);
    EXPECT_EQ(selection, at(1, 0, 0));
    ASSERT_EQ(library.AddMacroAtSelection(u"Deep", selection), 0);
    EXPECT_EQ(selection, at(2, 0, 0, 0));
    selection = at(0, 0);
    // With Work selected, Copy goes inside Work after Sub, at index 1.
    ASSERT_EQ(library.AddMacroAtSelection(u"Copy", selection), 0);
    EXPECT_EQ(selection, at(1, 0, 1));
    selection = MacroItemLocation::none();
    ASSERT_EQ(library.AddMacroAtSelection(u"Paste", selection), 0);
    EXPECT_EQ(selection, at(0, 1));
}
} // namespace

TEST(MacroLibrary, AddPlacesByTheSelectedItem) {
    MacroLibrary library;
    buildSample(library);
    // Three macros took ids 1 to 3, so the next id is 4.
    EXPECT_EQ(library.nextMacroKeyIndex, 4);
    EXPECT_EQ(library.ItemAt(at(2, 0, 0, 0))->macro->MacroKeyIndex, 1U);
    // A macro selected at level 2 sends a new macro to the top level.
    MacroItemLocation selection = at(2, 0, 0, 0);
    EXPECT_EQ(library.AddMacroAtSelection(u"Top", selection), 0);
    EXPECT_EQ(selection, at(0, 2));
    // A level-1 folder cannot take a folder.
    selection = at(1, 0, 0);
    // The refusal also returns 0 and leaves the selection unchanged. Only a duplicate name gives
    // 1, as below.
    EXPECT_EQ(library.AddFolderAtSelection(u"Nope", selection), 0);
    EXPECT_EQ(selection, at(1, 0, 0));
    // Names are compared exactly, within the target folder only.
    selection = MacroItemLocation::none();
    EXPECT_EQ(library.AddMacroAtSelection(u"Paste", selection), 1);
    EXPECT_EQ(library.AddMacroAtSelection(u"paste", selection), 0);
    selection = at(0, 0);
    // Work holds no Paste, so the same name is allowed there.
    EXPECT_EQ(library.AddMacroAtSelection(u"Paste", selection), 0);
    // A selected folder targets its own contents; a selected macro targets the folder it sits in.
    // NameExistsAmongSiblings looks at the folder holding the location, whatever the index, so the
    // unused at(1, 0, 5) still finds Copy.
    EXPECT_TRUE(library.NameExistsAtTarget(u"Copy", at(0, 0)));
    EXPECT_FALSE(library.NameExistsAtTarget(u"Copy", at(0, 1)));
    EXPECT_TRUE(library.NameExistsAmongSiblings(u"Copy", at(1, 0, 5)));
    EXPECT_TRUE(library.NameExistsAmongSiblings(u"Work", MacroItemLocation::none()));
}

TEST(MacroLibrary, AFullFolderTakesNothingAndReportsZero) {
    MacroLibrary library;
    MacroItemLocation selection;
    // Each name pairs a digit with a letter, so all are distinct and no add fails as a duplicate.
    for (int i = 0; i < FOLDER_SLOTS; ++i) {
        selection = MacroItemLocation::none();
        ASSERT_EQ(library.AddMacroAtSelection(u"m" + std::u16string(1, char16_t(u'0' + i % 10)) +
                                                  std::u16string(1, char16_t(u'a' + i / 10)),
                                              selection),
                  0);
    }
    selection = MacroItemLocation::none();
    const int32_t next = library.nextMacroKeyIndex;
    // The refused add returns 0 like a success. Only the unchanged selection and counter show that
    // nothing was added.
    EXPECT_EQ(library.AddMacroAtSelection(u"one more", selection), 0);
    EXPECT_EQ(selection, MacroItemLocation::none());
    EXPECT_EQ(library.nextMacroKeyIndex, next);
}

TEST(MacroLibrary, DeletingAFolderFreesItsSubtreeAndMovesLaterItemsWithTheirChildren) {
    MacroLibrary library;
    buildSample(library);
    MacroItemLocation selection = at(0, 1); // Paste is a macro: the new folder goes to the top
    ASSERT_EQ(library.AddFolderAtSelection(u"Games", selection), 0);
    ASSERT_EQ(library.AddMacroAtSelection(u"Jump", selection), 0);
    EXPECT_EQ(selection, at(1, 2, 0));

    // Deleting Work frees Sub, Deep and Copy, and Paste and Games move up one place. Jump moves
    // with Games from at(1, 2, 0) to at(1, 1, 0), which leaves the old last places free.
    library.DeleteItem(at(0, 0));
    EXPECT_EQ(library.ItemAt(at(0, 0))->name, u"Paste");
    EXPECT_EQ(library.ItemAt(at(0, 1))->name, u"Games");
    EXPECT_EQ(library.ItemAt(at(1, 1, 0))->name, u"Jump");
    EXPECT_TRUE(library.ItemAt(at(1, 0, 0))->isFree());
    EXPECT_TRUE(library.ItemAt(at(2, 0, 0, 0))->isFree());
    EXPECT_TRUE(library.ItemAt(at(0, 2))->isFree());
    EXPECT_TRUE(library.ItemAt(at(1, 2, 0))->isFree());
    // Deep's id 1 is gone from the tree; at(0, 0) now holds Paste, id 3.
    EXPECT_FALSE(library.SubtreeContainsMacro(1, at(0, 0)));

    library.DeleteItem(at(5, 0)); // not a location: nothing happens
    EXPECT_EQ(library.ItemAt(at(0, 0))->name, u"Paste");
}

TEST(MacroLibrary, DeletingALevelOneItemMovesItsLaterSiblingsAndTheirChildren) {
    MacroLibrary library;
    buildSample(library);
    library.DeleteItem(at(1, 0, 0)); // Sub with Deep
    EXPECT_EQ(library.ItemAt(at(1, 0, 0))->name, u"Copy");
    EXPECT_TRUE(library.ItemAt(at(2, 0, 0, 0))->isFree());
    EXPECT_TRUE(library.ItemAt(at(1, 0, 1))->isFree());
}

TEST(MacroLibrary, SubtreeSearchFindsMacrosBelowFolders) {
    MacroLibrary library;
    buildSample(library);
    EXPECT_TRUE(library.SubtreeContainsMacro(1, at(0, 0))); // Deep, two levels down
    EXPECT_TRUE(library.SubtreeContainsMacro(2, at(0, 0))); // Copy
    // The item itself counts: at(0, 1) is Paste, which has id 3.
    EXPECT_TRUE(library.SubtreeContainsMacro(3, at(0, 1)));
    EXPECT_FALSE(library.SubtreeContainsMacro(3, at(0, 0)));
    EXPECT_FALSE(library.SubtreeContainsMacro(1, MacroItemLocation::none()));
}

TEST(MacroLibrary, FlattenedRowsFollowOpenFolders) {
    MacroLibrary library;
    buildSample(library);
    // Work is closed, so only Work and Paste are rows.
    EXPECT_EQ(library.VisibleRowCount(), 2);
    library.ItemAt(at(0, 0))->isOpen = 1;
    EXPECT_EQ(library.VisibleRowCount(), 4);
    // Rows count from 0 at Work, so rows 1 and 2 are Work's children and row 4 is past the end.
    EXPECT_EQ(library.LocationOfRow(1), at(1, 0, 0));
    EXPECT_EQ(library.LocationOfRow(2), at(1, 0, 1));
    EXPECT_EQ(library.LocationOfRow(3), at(0, 1));
    EXPECT_EQ(library.LocationOfRow(4), MacroItemLocation::none());
    library.ItemAt(at(1, 0, 0))->isOpen = 1;
    // With Sub open too, Deep becomes row 2 and Paste moves down to row 4.
    EXPECT_EQ(library.RowOfLocation(at(2, 0, 0, 0)), 2);
    EXPECT_EQ(library.RowOfLocation(at(0, 1)), 4);
    EXPECT_EQ(library.RowOfLocation(at(0, 7)), -1);
    library.CollapseAllFolders();
    EXPECT_EQ(library.VisibleRowCount(), 2);
}

TEST(MacroLibrary, ClearEmptiesEveryLevelButKeepsTheCounter) {
    MacroLibrary library;
    buildSample(library);
    // An item placed past a free slot (as a file may do) is cleared too.
    MacroItem stray;
    stray.name = u"Stray";
    stray.isFolder = 1;
    // Places 2 to 6 of the top level stay free, so this item sits past a gap.
    ASSERT_TRUE(library.PlaceItem(at(0, 7), std::move(stray)));
    library.ClearLibrary();
    EXPECT_EQ(library.nextMacroKeyIndex, 4);
    EXPECT_TRUE(library.ItemAt(at(0, 0))->isFree());
    EXPECT_TRUE(library.ItemAt(at(0, 7))->isFree());
    EXPECT_TRUE(library.ItemAt(at(2, 0, 0, 0))->isFree());
    EXPECT_EQ(library.VisibleRowCount(), 0);
}

TEST(MacroLibrary, RejectsLocationsOutsideTheTree) {
    MacroLibrary library;
    for (const MacroItemLocation& location :
         {at(-1, 0), at(3, 0), at(0, 60), at(0, -1), at(1, 0, 60), at(2, 0, 0, 60)}) {
        EXPECT_EQ(library.ItemAt(location), nullptr);
        EXPECT_FALSE(library.PlaceItem(location, MacroItem{}));
    }
}
