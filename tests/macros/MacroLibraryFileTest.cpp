/*
 * Drives the text format of a macro library through files in a temporary folder. WriteLibraryFile
 * and LibraryFileBytes build the bytes from a MacroLibrary and a selection. ReadLibraryFile fills
 * a library and the selection back from those bytes. The cases check byte-for-byte round trips,
 * which damage makes a read fail, and what the library holds after that. They also check the
 * repairs a read reports in LibraryRepairs: items moved, step counts limited, command counts
 * recounted and shared ids renumbered.
 */
#include <gtest/gtest.h>

#include "macros/MacroLibraryFile.h"
#include "macros/MacroPlayback.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {
// Indices past the given stage default to 0 and are still written to the file, as stage2Index=0 in
// the empty-library test shows.
MacroItemLocation at(int stage, int s0, int s1 = 0, int s2 = 0) {
    return {stage, s0, s1, s2};
}

// Each AllAction slot is eight hex digits. The two written steps take 16 digits and these 2672
// zeros fill the rest: 2688 digits, or 336 slots.
const std::string kZeros2672(2672, '0');

// The file buildExample must produce: a header, the next id, the selection line, then one block
// per item opened by eight '+' signs. Each line of a level-1 item starts with a tab.
std::vector<std::string> exampleLines() {
    return {"[MacroLibrary]",
            "MacroKeyIndex=2",
            "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;",
            "++++++++MacroItemName=Work",
            "MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;",
            "MacroItemIsFolder=1",
            "MacroItemFolderIsOpen=1",
            "\t++++++++MacroItemName=Copy",
            "\tMacroItemLocation:stage=1;stage0Index=0;stage1Index=0;stage2Index=0;",
            "\tMacroItemIsFolder=0",
            "\tMacroItemFolderIsOpen=0",
            "\tMacroKeyIndex=1",
            "\tMacroKeyLoopType=2",
            "\tMacroKeyLoopNum=1",
            "\tMacroActionNum=2",
            "\tMacroCommandActionNum=2",
            "\tAllAction=A2000000A2800000" + kZeros2672};
}

void buildExample(MacroLibrary& library) {
    // Adding the folder selects it, so the macro lands inside it at at(1, 0, 0) and takes id 1,
    // which leaves the counter at 2. The loop type and loop count are not set here, so the file
    // shows what the new macro starts with. The command count is set by hand because the file
    // stores it.
    MacroItemLocation selection;
    library.AddFolderAtSelection(u"Work", selection);
    library.ItemAt(selection)->isOpen = 1;
    library.AddMacroAtSelection(u"Copy", selection);
    MacroKey& copy = *library.ItemAt(selection)->macro;
    copy.InsertAction(0, makeAction(0xA2, 0x00, 0, 0));
    copy.InsertAction(1, makeAction(0xA2, 0x80, 0, 0));
    copy.MacroCommandActionNum = 2;
}
} // namespace

TEST(MacroLibraryFile, WritesTheExampleByteForByteAndReadsItBack) {
    TempFolder folder;
    MacroLibrary library;
    buildExample(library);
    ASSERT_TRUE(WriteLibraryFile(folder / "lib.mlf", library, MacroItemLocation::none()));
    test::writeLines(folder / "expected.mlf", exampleLines());
    EXPECT_EQ(test::readBytes(folder / "lib.mlf"), test::readBytes(folder / "expected.mlf"));

    MacroLibrary loaded;
    // The selection starts elsewhere to show that the read overwrites it with the file's stage=-1
    // line, which is none.
    MacroItemLocation selection = at(0, 3);
    ASSERT_TRUE(ReadLibraryFile(folder / "expected.mlf", loaded, selection));
    EXPECT_EQ(selection, MacroItemLocation::none());
    EXPECT_EQ(loaded.nextMacroKeyIndex, 2);
    const MacroItem* copy = loaded.ItemAt(at(1, 0, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->macro);
    EXPECT_EQ(*copy->macro, *library.ItemAt(at(1, 0, 0))->macro);
    EXPECT_EQ(loaded.ItemAt(at(0, 0))->isOpen, 1);
    // Writing the loaded library again must give the same bytes, so nothing the reader fills in
    // differs from what was written.
    ASSERT_TRUE(WriteLibraryFile(folder / "again.mlf", loaded, selection));
    EXPECT_EQ(test::readBytes(folder / "again.mlf"), test::readBytes(folder / "expected.mlf"));
}

TEST(MacroLibraryFile, EmptyLibraryIsThreeLinesAndReadsBack) {
    TempFolder folder;
    MacroLibrary library;
    library.nextMacroKeyIndex = 17;
    // at(1, 2, 3) is written with stage2Index=0, and the read gives back the same location.
    ASSERT_TRUE(WriteLibraryFile(folder / "e.mlf", library, at(1, 2, 3)));
    EXPECT_EQ(test::readLines(folder / "e.mlf"),
              (std::vector<std::string>{"[MacroLibrary]", "MacroKeyIndex=17",
                                        "Select Locaton:stage=1;stage0Index=2;stage1Index=3;"
                                        "stage2Index=0;"}));
    MacroLibrary loaded;
    MacroItemLocation selection;
    ASSERT_TRUE(ReadLibraryFile(folder / "e.mlf", loaded, selection));
    EXPECT_EQ(loaded.nextMacroKeyIndex, 17);
    EXPECT_EQ(selection, at(1, 2, 3));
    EXPECT_EQ(loaded.VisibleRowCount(), 0);
}

TEST(MacroLibraryFile, KeepsSlotsBeyondTheStepCountAndNamesWithEquals) {
    TempFolder folder;
    MacroLibrary library;
    MacroItemLocation selection;
    library.AddMacroAtSelection(u"a=b", selection);
    MacroKey& macro = *library.ItemAt(selection)->macro;
    // The count is 1 but slot 300 holds a value, and the name holds '='. The line
    // MacroItemName=a=b must still read back as a=b. The far slot and loop type 4 must also
    // survive for the macros to compare equal.
    macro.InsertAction(0, makeDelay(50));
    macro.SetAction(300, 0xDEADBEEF);
    macro.MacroKeyLoopType = 4;
    ASSERT_TRUE(WriteLibraryFile(folder / "l.mlf", library, MacroItemLocation::none()));
    MacroLibrary loaded;
    ASSERT_TRUE(ReadLibraryFile(folder / "l.mlf", loaded, selection));
    EXPECT_EQ(loaded.ItemAt(at(0, 0))->name, u"a=b");
    EXPECT_EQ(*loaded.ItemAt(at(0, 0))->macro, macro);
}

// A library as large users keep it, every level used, steps of every length and slots beyond
// the count that another version left: the file it reads from is the file it writes back, and
// memory holds only the slots up to each macro's last step.
TEST(MacroLibraryFile, ALargeLibraryWritesBackByteForByteAndHoldsOnlyItsSteps) {
    TempFolder folder;
    const std::filesystem::path first = folder / "first.mlf";
    size_t slotsWritten = 0;
    {
        MacroLibrary library;
        // m stays below 3000, so s0 is always 0. That gives one top folder and 50 game folders of
        // 60 macros each (s1 from 0 to 49), with every other game folder open.
        for (int m = 0; m < 3000; ++m) {
            const int s0 = m / 3600;
            const int s1 = m / 60 % 60;
            if (m % 3600 == 0) {
                MacroItem top;
                top.name = u"Games";
                top.isFolder = 1;
                ASSERT_TRUE(library.PlaceItem(at(0, s0), std::move(top)));
            }
            if (m % 60 == 0) {
                MacroItem game;
                game.name = u"Game";
                game.isFolder = 1;
                game.isOpen = m % 120 == 0 ? 1 : 0;
                ASSERT_TRUE(library.PlaceItem(at(1, s0, s1), std::move(game)));
            }
            MacroItem item;
            item.name = u"Macro " + std::u16string(1, static_cast<char16_t>(u'A' + m % 26));
            item.macro = std::make_unique<MacroKey>();
            MacroKey& macro = *item.macro;
            macro.name = item.name;
            macro.MacroKeyIndex = static_cast<uint32_t>(m + 1);
            // For example, m = 1 gives 37 steps and m = 7 gives 259. Odd steps are delays, so
            // every macro with two or more steps mixes both kinds.
            const uint32_t steps = static_cast<uint32_t>(m * 37 % 337); // 0..336
            for (uint32_t i = 0; i < steps; ++i) {
                macro.InsertAction(i, i % 2 == 0 ? makeAction(0x41, 0, 0, 0) : makeDelay(i));
            }
            // Every seventh macro with a free slot gets a value in its last slot, so its
            // StoredSlots runs to MACRO_ACTION_MAX. m = 0 has no steps but stores all of them.
            if (m % 7 == 0 && steps < MACRO_ACTION_MAX) {
                macro.SetAction(MACRO_ACTION_MAX - 1, 0xDEADBEEF); // kept, never played
            }
            macro.MacroCommandActionNum = CommandCountOf(macro);
            slotsWritten += macro.StoredSlots().size();
            ASSERT_TRUE(library.PlaceItem(at(2, s0, s1, m % 60), std::move(item)));
        }
        library.nextMacroKeyIndex = 3001;
        ASSERT_TRUE(WriteLibraryFile(first, library, MacroItemLocation::none()));
        // The fingerprint computed from the library must equal the one computed from the written
        // bytes.
        EXPECT_EQ(LibraryFingerprint(library, MacroItemLocation::none()),
                  FingerprintOf(test::readBytes(first)));
    }
    MacroLibrary loaded;
    MacroItemLocation selection;
    LibraryRepairs repairs;
    // A file written by WriteLibraryFile must read back with an empty repairs record.
    ASSERT_TRUE(ReadLibraryFile(first, loaded, selection, nullptr, &repairs));
    EXPECT_FALSE(repairs.any());
    EXPECT_TRUE(repairs.recounted.empty());
    size_t slotsRead = 0;
    size_t slotsHeld = 0;
    loaded.ForEachItemInFileOrder([&](const MacroItem& item, const MacroItemLocation&) {
        if (item.macro) {
            slotsRead += item.macro->StoredSlots().size();
            slotsHeld += item.macro->StoredSlots().capacity();
        }
    });
    EXPECT_EQ(slotsRead, slotsWritten);
    // Capacity equal to size shows that each loaded macro holds only its stored slots, not a full
    // array.
    EXPECT_EQ(slotsHeld, slotsRead);
    ASSERT_TRUE(WriteLibraryFile(folder / "second.mlf", loaded, MacroItemLocation::none()));
    EXPECT_EQ(test::readBytes(folder / "second.mlf"), test::readBytes(first));
}

TEST(MacroLibraryFile, MalformedFilesFailAndKeepWhatWasReadBefore) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int itemsKept;
    };
    auto lines = exampleLines();
    auto crlf = lines;
    for (auto& line : crlf) {
        line += "\r";
    }
    auto shortSteps = lines;
    // Dropping one hex digit leaves AllAction one digit short of its fixed length.
    shortSteps.back().pop_back();
    auto badHeader = lines;
    badHeader[0] = "[MacroLibrary] ";
    auto noValue = lines;
    // An empty header counter fails the read, unlike an empty number inside a macro in the next
    // test.
    noValue[1] = "MacroKeyIndex=";
    auto badLocation = lines;
    badLocation[8] = "\tMacroItemLocation:stage=1;stage0Index=0;stage1Index=0;";
    auto missingLine = lines;
    missingLine.pop_back();
    // A file that fails at its first lines leaves 0 rows, so the 'previous' macro does not survive
    // such a read. A failure inside Copy's lines leaves 1 row. Carriage returns count as a failure
    // at the first line.
    const Case cases[] = {
        {"CarriageReturns", crlf, 0},
        {"AllActionOneShort", shortSteps, 1},
        {"HeaderWithBlank", badHeader, 0},
        {"CounterWithoutValue", noValue, 0},
        {"LocationWithThreeFields", badLocation, 1},
        {"MissingLastLine", missingLine, 1},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        test::writeLines(folder / "f.mlf", c.lines);
        MacroLibrary library;
        MacroItemLocation selection;
        library.AddMacroAtSelection(u"previous", selection);
        EXPECT_FALSE(ReadLibraryFile(folder / "f.mlf", library, selection)) << c.name;
        EXPECT_EQ(library.VisibleRowCount(), c.itemsKept) << c.name;
    }
}

// An empty number in a macro's number lines is 0, as everywhere in the files; only a missing line
// or a missing "=" ends the reading.
TEST(MacroLibraryFile, AnEmptyNumberInAMacroIsZero) {
    const char* keys[] = {"MacroKeyIndex=", "MacroKeyLoopType=", "MacroKeyLoopNum=",
                          "MacroActionNum=", "MacroCommandActionNum="};
    for (size_t field = 0; field < 5; ++field) {
        auto lines = exampleLines();
        lines[11 + field] = std::string("\t") + keys[field];
        // Copy's block starts at index 7. It is appended again, damaged line included, as Copy2 at
        // stage1Index=1, to show that reading goes on past the empty number.
        const auto copy = std::vector<std::string>(lines.begin() + 7, lines.end());
        for (std::string line : copy) { // a second macro after the damaged one
            if (line.find("MacroItemName=") != std::string::npos) {
                line += "2";
            } else if (line.find("stage1Index=0;") != std::string::npos) {
                // 14 is the length of "stage1Index=0;".
                line.replace(line.find("stage1Index=0;"), 14, "stage1Index=1;");
            }
            lines.push_back(line);
        }
        TempFolder folder;
        test::writeLines(folder / "f.mlf", lines);
        MacroLibrary library;
        MacroItemLocation selection;
        ASSERT_TRUE(ReadLibraryFile(folder / "f.mlf", library, selection)) << keys[field];
        const MacroKey& macro = *library.ItemAt(at(1, 0, 0))->macro;
        const uint32_t values[] = {macro.MacroKeyIndex, macro.MacroKeyLoopType,
                                   macro.MacroKeyLoopNum, macro.MacroActionNum,
                                   macro.MacroCommandActionNum};
        // The command count follows the steps whatever the file says.
        EXPECT_EQ(values[field], field == 4 ? 2U : 0U) << keys[field];
        ASSERT_NE(library.ItemAt(at(1, 0, 1)), nullptr) << keys[field];
        EXPECT_EQ(library.ItemAt(at(1, 0, 1))->name, u"Copy2");
    }
}

// An item the file puts where another item already is, or outside the tree, is kept: it takes
// the first free place of its folder (the top level when the folder is missing).
TEST(MacroLibraryFile, MisplacedItemsTakeTheFirstFreePlace) {
    // Builds one item's block with no tabs at any level, which the reader accepts even for level-1
    // items. A macro gets zero counts and an all-zero AllAction of MACRO_ACTION_MAX eight-digit
    // slots.
    auto item = [](const std::string& name, const std::string& location, bool folder) {
        std::vector<std::string> lines = {
            "++++++++MacroItemName=" + name, "MacroItemLocation:" + location,
            std::string("MacroItemIsFolder=") + (folder ? "1" : "0"), "MacroItemFolderIsOpen=0"};
        if (!folder) {
            for (const char* field : {"MacroKeyIndex=1", "MacroKeyLoopType=2", "MacroKeyLoopNum=1",
                                      "MacroActionNum=0", "MacroCommandActionNum=0"}) {
                lines.emplace_back(field);
            }
            lines.push_back("AllAction=" + std::string(MACRO_ACTION_MAX * 8, '0'));
        }
        return lines;
    };
    const std::string work = "stage=0;stage0Index=0;stage1Index=0;stage2Index=0;";
    const std::string copy = "stage=1;stage0Index=0;stage1Index=0;stage2Index=0;";
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> items;
        std::vector<std::pair<std::u16string, MacroItemLocation>> placed;
        int moved;
    };
    // moved counts only items that leave the place their file gave them. In the collision cases
    // Copy still lands where its line says. In the first case both Work and its child move.
    const Case cases[] = {
        {"a top-level index beyond the tree",
         {item("Work", "stage=0;stage0Index=99;stage1Index=0;stage2Index=0;", true),
          item("Copy", "stage=1;stage0Index=99;stage1Index=4;stage2Index=0;", false)},
         {{u"Work", at(0, 0)}, {u"Copy", at(1, 0, 0)}}, // the folder's child follows it
         2},
        {"a stage beyond the tree",
         {item("Work", work, true),
          item("Copy", "stage=3;stage0Index=0;stage1Index=0;stage2Index=0;", false)},
         {{u"Work", at(0, 0)}, {u"Copy", at(0, 1)}},
         1},
        {"two items in one place",
         {item("Work", work, true), item("Copy", copy, false), item("Paste", copy, false)},
         {{u"Work", at(0, 0)}, {u"Copy", at(1, 0, 0)}, {u"Paste", at(1, 0, 1)}},
         1},
        {"two folders in one place",
         {item("Work", work, true), item("Play", work, true), item("Copy", copy, false)},
         {{u"Work", at(0, 0)}, {u"Play", at(0, 1)}, {u"Copy", at(1, 0, 0)}},
         1},
        {"a missing folder",
         {item("Copy", "stage=2;stage0Index=5;stage1Index=70;stage2Index=1;", false)},
         {{u"Copy", at(0, 0)}},
         1},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        std::vector<std::string> lines = {"[MacroLibrary]", "MacroKeyIndex=2",
                                          "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;"
                                          "stage2Index=0;"};
        for (const auto& itemLines : c.items) {
            lines.insert(lines.end(), itemLines.begin(), itemLines.end());
        }
        test::writeLines(folder / "f.mlf", lines);
        MacroLibrary library;
        MacroItemLocation selection;
        LibraryRepairs repairs;
        // Moving items is a repair, not a failure: the read succeeds and no item is lost.
        EXPECT_TRUE(ReadLibraryFile(folder / "f.mlf", library, selection, nullptr, &repairs))
            << c.name;
        std::vector<std::pair<std::u16string, MacroItemLocation>> placed;
        library.ForEachItemInFileOrder([&placed](const MacroItem& i, const MacroItemLocation& l) {
            placed.emplace_back(i.name, l);
        });
        EXPECT_EQ(placed, c.placed) << c.name;
        EXPECT_EQ(repairs.moved, c.moved) << c.name;
        EXPECT_EQ(repairs.lost, 0) << c.name;
    }
}

TEST(MacroLibraryFile, AStepCountBeyondTheSlotsIsLimited) {
    TempFolder folder;
    auto lines = exampleLines();
    // 4000 exceeds the slots, so the read limits the count to MACRO_ACTION_MAX instead of failing.
    lines[14] = "\tMacroActionNum=4000";
    test::writeLines(folder / "f.mlf", lines);
    MacroLibrary library;
    MacroItemLocation selection;
    ASSERT_TRUE(ReadLibraryFile(folder / "f.mlf", library, selection));
    EXPECT_EQ(library.ItemAt(at(1, 0, 0))->macro->MacroActionNum, MACRO_ACTION_MAX);
}

TEST(MacroLibraryFile, AMissingFileLeavesTheLibraryUntouched) {
    TempFolder folder;
    MacroLibrary library;
    MacroItemLocation selection;
    library.AddMacroAtSelection(u"kept", selection);
    // A file that cannot be opened makes the read fail without clearing the library, unlike the
    // malformed files above.
    EXPECT_FALSE(ReadLibraryFile(folder / "missing.mlf", library, selection));
    EXPECT_EQ(library.ItemAt(at(0, 0))->name, u"kept");
}

TEST(MacroLibraryFile, DelaysKeepTheirTwentyFourBitsThroughAReadAndAWrite) {
    // Copy: 20,000 ms, 0 ms and the longest a file holds between its steps (the mouse waits at
    // most 4,095 ms; the file keeps what it holds).
    TempFolder folder;
    auto lines = exampleLines();
    lines[14] = "\tMacroActionNum=5";
    // Five slots of eight digits: 0x004E20 is 20000, 0x000000 is 0 and 0xFFFFFF is 16777215. The
    // 40 digits plus 2648 zeros keep the line at 2688 digits.
    lines[16] = "\tAllAction=A200000003004E2003000000A280000003FFFFFF" + kZeros2672.substr(24);
    test::writeLines(folder / "f.mlf", lines);
    MacroLibrary library;
    MacroItemLocation selection;
    ASSERT_TRUE(ReadLibraryFile(folder / "f.mlf", library, selection));
    const MacroKey& copy = *library.ItemAt(at(1, 0, 0))->macro;
    EXPECT_EQ(copy.GetAction(1), makeDelay(20000));
    EXPECT_EQ(copy.GetAction(2), makeDelay(0));
    EXPECT_EQ(copy.GetAction(4), makeDelay(16777215));
    // The bytes match only if each 24-bit delay is written back unchanged. The stored command
    // count of 2 must also survive, so the three delays among the five steps are not counted as
    // commands.
    EXPECT_EQ(LibraryFileBytes(library, selection), test::readBytes(folder / "f.mlf"));
}

TEST(MacroLibraryFile, CountsFollowTheStepsAndIdsStayOneMacroEach) {
    TempFolder folder;
    // Copy's two steps with a count of 1; a second macro with Copy's id; a counter below both.
    auto lines = exampleLines();
    lines[1] = "MacroKeyIndex=1";
    lines[15] = "\tMacroCommandActionNum=1";
    // Twin's 32 digits hold four steps, padded to the same 2688 digits.
    const std::vector<std::string> twin = {
        "++++++++MacroItemName=Twin",
        "MacroItemLocation:stage=0;stage0Index=1;stage1Index=0;stage2Index=0;",
        "MacroItemIsFolder=0",
        "MacroItemFolderIsOpen=0",
        "MacroKeyIndex=1",
        "MacroKeyLoopType=2",
        "MacroKeyLoopNum=1",
        "MacroActionNum=4",
        "MacroCommandActionNum=4",
        "AllAction=41000000418000004200000042800000" + std::string(2688 - 32, '0')};
    lines.insert(lines.end(), twin.begin(), twin.end());
    test::writeLines(folder / "f.mlf", lines);
    MacroLibrary library;
    MacroItemLocation selection;
    LibraryRepairs repairs;
    ASSERT_TRUE(ReadLibraryFile(folder / "f.mlf", library, selection, nullptr, &repairs));
    const MacroKey& copy = *library.ItemAt(at(1, 0, 0))->macro;
    const MacroKey& twinMacro = *library.ItemAt(at(0, 1))->macro;
    // The file's count of 1 is replaced by 2, the number of Copy's steps, and Copy is named in
    // recounted.
    EXPECT_EQ(copy.MacroCommandActionNum, 2);
    EXPECT_EQ(repairs.recounted, std::vector<std::u16string>{u"Copy"});
    // The top level is searched first: Twin keeps id 1, Copy gets the next one.
    EXPECT_EQ(twinMacro.MacroKeyIndex, 1U);
    EXPECT_EQ(copy.MacroKeyIndex, 2U);
    // The counter, read as 1, is raised past the highest id now in use.
    EXPECT_EQ(library.nextMacroKeyIndex, 3);
    EXPECT_EQ(repairs.renumbered, 1);
    EXPECT_FALSE(repairs.any()); // nothing moved: no copy of the file is kept
    // The report counts and names the recounted macros and mentions the new ids. With no repairs
    // it is empty.
    const std::string said = DescribeCountRepairs("f.mlf", repairs);
    EXPECT_NE(said.find("1 macro (Copy) stored a command count"), std::string::npos) << said;
    EXPECT_NE(said.find("got a new id"), std::string::npos) << said;
    EXPECT_EQ(DescribeCountRepairs("f.mlf", LibraryRepairs{}), "");
}
