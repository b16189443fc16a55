// Importing ".mkf" and ".mbf" files into a library: what arrives where, names already taken,
// files that name nothing or do not read, and export/import round trips byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "macros/LibraryImport.h"
#include "macros/MacroLibraryFile.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {

MacroItemLocation at(int stage, int s0, int s1 = 0, int s2 = 0) {
    return {stage, s0, s1, s2};
}

MacroKey& addMacro(MacroLibrary& library, MacroItemLocation where, const std::u16string& name,
                   int steps) {
    library.AddMacroAtSelection(name, where);
    MacroKey& macro = *library.ItemAt(where)->macro;
    for (int i = 0; i < steps; ++i) {
        macro.InsertAction(macro.MacroActionNum,
                           makeAction(0x41 + static_cast<uint8_t>(i), 0, 0, 0));
    }
    macro.MacroCommandActionNum = static_cast<uint8_t>(steps);
    macro.MacroKeyLoopType = 2;
    macro.MacroKeyLoopNum = static_cast<uint8_t>(steps + 1);
    return macro;
}

// Top level: folder Games (macros Reload, Jump; folder Combos with macro Dash), macro Mail.
void buildSource(MacroLibrary& library) {
    MacroItemLocation games = MacroItemLocation::none();
    library.AddFolderAtSelection(u"Games", games);
    addMacro(library, games, u"Reload", 3);
    addMacro(library, games, u"Jump", 1);
    MacroItemLocation combos = games;
    library.AddFolderAtSelection(u"Combos", combos);
    addMacro(library, combos, u"Dash", 2);
    addMacro(library, MacroItemLocation::none(), u"Mail", 4);
}

std::vector<std::u16string> namesInFileOrder(const MacroLibrary& library) {
    std::vector<std::u16string> names;
    library.ForEachItemInFileOrder(
        [&](const MacroItem& item, const MacroItemLocation&) { names.push_back(item.name); });
    return names;
}

class LibraryImport : public testing::Test {
protected:
    TempFolder folder;
    MacroLibrary source;
    void SetUp() override { buildSource(source); }
    std::filesystem::path Export(const MacroItemLocation& selection, const char* name) {
        const auto path = folder / name;
        EXPECT_TRUE(WriteLibraryFile(path, source, selection));
        return path;
    }
};

} // namespace

TEST_F(LibraryImport, AMacroArrivesWithItsContentUnderItsOwnIdentifier) {
    const auto file = Export(at(1, 0, 0), "Reload.mkf");
    MacroLibrary library;
    addMacro(library, MacroItemLocation::none(), u"Other", 1);
    MacroItemLocation inbox = MacroItemLocation::none();
    library.AddFolderAtSelection(u"Inbox", inbox);
    library.selection = inbox;
    const ImportResult result = ImportMacroFile(library, file);
    EXPECT_EQ(result.status, ImportStatus::Imported);
    EXPECT_EQ(library.selection, at(1, 1, 0));
    EXPECT_EQ(library.ItemAt(inbox)->isOpen, 1);
    const MacroKey& imported = *library.ItemAt(library.selection)->macro;
    MacroKey expected = *source.ItemAt(at(1, 0, 0))->macro;
    expected.MacroKeyIndex = 2;
    EXPECT_EQ(imported, expected);

    // Again into the same folder: the name is taken, nothing changes.
    library.selection = inbox;
    EXPECT_EQ(ImportMacroFile(library, file).status, ImportStatus::NameTaken);
    EXPECT_EQ(namesInFileOrder(library),
              (std::vector<std::u16string>{u"Other", u"Inbox", u"Reload"}));
}

TEST_F(LibraryImport, FilesThatNameNothingOrDoNotReadChangeNothing) {
    const auto none = Export(MacroItemLocation::none(), "none.mkf");
    const auto empty = Export(at(0, 7), "empty.mkf");
    test::writeBytes(folder / "junk.mkf", "this is not a library");
    MacroLibrary library;
    addMacro(library, MacroItemLocation::none(), u"Kept", 1);
    const struct {
        std::filesystem::path file;
        ImportStatus status;
    } cases[] = {{none, ImportStatus::NoItem},
                 {empty, ImportStatus::NoItem},
                 {folder / "junk.mkf", ImportStatus::Unreadable},
                 {folder / "missing.mkf", ImportStatus::Unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        EXPECT_EQ(ImportMacroFile(library, c.file).status, c.status);
        EXPECT_EQ(namesInFileOrder(library), std::vector<std::u16string>{u"Kept"});
    }
    EXPECT_EQ(ImportLibraryFile(library, folder / "junk.mkf").status, ImportStatus::Unreadable);
    EXPECT_EQ(ImportLibraryFile(library, empty).status, ImportStatus::NoItem);
    EXPECT_EQ(namesInFileOrder(library), std::vector<std::u16string>{u"Kept"});
}

TEST_F(LibraryImport, AWholeLibraryExportedAndImportedIsTheSameFile) {
    const auto file = Export(MacroItemLocation::none(), "AllMacroKey.mbf");
    MacroLibrary library;
    const ImportResult result = ImportLibraryFile(library, file);
    EXPECT_EQ(result.status, ImportStatus::Imported);
    EXPECT_EQ(result.added, 6);
    EXPECT_EQ(library.selection, at(0, 1)); // the last item added
    // Folders arrive closed or open as the target decides; the source's own flags differ.
    source.CollapseAllFolders();
    library.CollapseAllFolders();
    const auto again = folder / "again.mbf";
    ASSERT_TRUE(WriteLibraryFile(again, library, MacroItemLocation::none()));
    ASSERT_TRUE(WriteLibraryFile(file, source, MacroItemLocation::none()));
    EXPECT_EQ(test::readBytes(again), test::readBytes(file));
    // A second import finds every name taken.
    library.selection = MacroItemLocation::none();
    EXPECT_EQ(ImportLibraryFile(library, file).status, ImportStatus::NameTaken);
}

TEST_F(LibraryImport, FoldersIntoAFolderKeepOnlyTheirMacros) {
    const auto file = Export(at(0, 0), "Games.mbf"); // the folder Games, then Mail after it
    MacroLibrary library;
    MacroItemLocation target = MacroItemLocation::none();
    library.AddFolderAtSelection(u"Target", target);
    library.selection = target;
    EXPECT_EQ(ImportLibraryFile(library, file).status, ImportStatus::Imported);
    // Games becomes a folder inside Target with its macros; its sub-folder Combos cannot go two
    // levels deep and is skipped; Mail follows as a macro of Target.
    EXPECT_EQ(namesInFileOrder(library),
              (std::vector<std::u16string>{u"Target", u"Games", u"Mail", u"Reload", u"Jump"}));

    // Into no folder, the folder at the selection alone comes, with all its children.
    MacroLibrary top;
    addMacro(top, MacroItemLocation::none(), u"Solo", 1);
    top.selection = at(0, 0); // a macro
    EXPECT_EQ(ImportLibraryFile(top, file).status, ImportStatus::Imported);
    EXPECT_EQ(namesInFileOrder(top), (std::vector<std::u16string>{u"Solo", u"Games", u"Reload",
                                                                  u"Jump", u"Combos", u"Dash"}));
    EXPECT_EQ(top.selection, at(2, 1, 2, 0)); // Dash, the last added
}

TEST_F(LibraryImport, DelaysArriveAsTheFileHoldsThem) {
    // Reload waits 70,000 and 0 ms, Jump the longest a file holds; Mail 4,095 (the longest the
    // mouse waits). The mouse waits less than some of them; the library keeps what they hold.
    MacroKey& reload = *source.ItemAt(at(1, 0, 0))->macro;
    reload.InsertAction(1, makeDelay(70000));
    reload.InsertAction(3, makeDelay(0));
    source.ItemAt(at(1, 0, 1))->macro->InsertAction(1, makeDelay(16777215));
    source.ItemAt(at(0, 1))->macro->InsertAction(1, makeDelay(4095));
    std::map<std::u16string, std::vector<MacroAction>> held;
    source.ForEachItemInFileOrder([&held](const MacroItem& item, const MacroItemLocation&) {
        if (item.macro) {
            held[item.name] = item.macro->StoredSlots();
        }
    });
    struct Case {
        const char* name;
        MacroItemLocation selection; // what the file names
        bool wholeLibrary;
        std::vector<std::u16string> arriving;
    };
    const Case cases[] = {
        {"one macro", at(1, 0, 0), false, {u"Reload"}},
        {"a macro the mouse waits as it holds", at(0, 1), false, {u"Mail"}},
        {"a whole library from Games on", at(0, 0), true, {u"Reload", u"Jump", u"Dash"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = Export(c.selection, c.wholeLibrary ? "all.mbf" : "one.mkf");
        MacroLibrary library;
        const ImportResult result =
            c.wholeLibrary ? ImportLibraryFile(library, file) : ImportMacroFile(library, file);
        ASSERT_EQ(result.status, ImportStatus::Imported);
        std::vector<std::u16string> arrived;
        library.ForEachItemInFileOrder([&](const MacroItem& item, const MacroItemLocation&) {
            if (item.macro) {
                arrived.push_back(item.name);
                EXPECT_EQ(item.macro->StoredSlots(), held[item.name]);
            }
        });
        EXPECT_EQ(arrived, c.arriving);
    }
}
