// The library saver: saves land one at a time in the order given, a newer copy replaces one
// still waiting, a save after an earlier one its owner has not taken yet is not mistaken for
// another program's, and the copy is the library itself.
#include <gtest/gtest.h>

#include <future>
#include <utility>

#include "macros/MacroLibraryFile.h"
#include "settings/LibrarySaver.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {

std::unique_ptr<MacroLibrary> libraryOf(std::initializer_list<const char16_t*> names) {
    auto library = std::make_unique<MacroLibrary>();
    MacroItemLocation folder = MacroItemLocation::none();
    library->AddFolderAtSelection(u"Games", folder);
    for (const char16_t* name : names) {
        MacroItemLocation at = folder;
        library->AddMacroAtSelection(name, at);
        library->ItemAt(at)->macro->InsertAction(0, makeDelay(40));
    }
    return library;
}

std::string bytesOf(const MacroLibrary& library) {
    return LibraryFileBytes(library, MacroItemLocation::none());
}

TEST(LibrarySaverTest, TheCopyIsTheLibrary) {
    const auto library = libraryOf({u"Reload", u"Jump"});
    const auto copy = library->Copy();
    EXPECT_EQ(bytesOf(*copy), bytesOf(*library));
    library->ItemAt({1, 0, 0, 0})->macro->InsertAction(0, makeDelay(10));
    EXPECT_NE(bytesOf(*copy), bytesOf(*library)); // apart, not shared
}

TEST(LibrarySaverTest, SavesLandInOrderAndANewerCopyReplacesAWaitingOne) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "MacroLibraryFile.mlf";
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> arrive;
    std::future<void> arrived = arrive.get_future();
    bool first = true;       // the worker's
    FileFingerprints prints; // the owner's: it takes nothing until the end
    std::deque<LibrarySaveDone> done;
    {
        LibrarySaver saver(file, [&] {
            if (std::exchange(first, false)) {
                arrive.set_value();
            }
            opened.wait();
        });
        saver.Save(libraryOf({u"A"}), prints, 0);
        arrived.wait(); // the first is running, held
        saver.Save(libraryOf({u"A", u"B"}), prints, 0);
        const auto last = libraryOf({u"A", u"B", u"C"});
        const std::string lastBytes = bytesOf(*last);
        saver.Save(last->Copy(), prints, 0);
        EXPECT_TRUE(saver.busy());
        open.set_value();
        saver.Wait();
        EXPECT_FALSE(saver.busy());
        done = saver.Take();
        EXPECT_EQ(test::readBytes(file), lastBytes);
    }
    // The first and the last: the second was replaced while it waited. The last found the
    // first's write as its own, not as another program's.
    ASSERT_EQ(done.size(), 2U);
    EXPECT_EQ(done[0].number, 1U);
    EXPECT_EQ(done[1].number, 3U);
    for (const LibrarySaveDone& save : done) {
        EXPECT_TRUE(save.result.saved);
        EXPECT_FALSE(save.result.libraryLeftTheirs);
        EXPECT_TRUE(save.result.theirsKept.empty());
    }
    ASSERT_TRUE(done[1].print);
    EXPECT_EQ(done[1].print->disk, FingerprintOf(test::readBytes(file)));
}

TEST(LibrarySaverTest, AnotherProgramsNewerFileIsLeftAndSaid) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "MacroLibraryFile.mlf";
    const auto ours = libraryOf({u"A"});
    FileFingerprints prints;
    ASSERT_TRUE(WriteRecorded(file, bytesOf(*ours), &prints));
    const std::string theirs = bytesOf(*libraryOf({u"Theirs"}));
    ASSERT_TRUE(WriteRecorded(file, theirs, nullptr));
    LibrarySaver saver(file, nullptr);
    saver.Save(ours->Copy(), prints, 0); // no change of ours: theirs stays
    saver.Wait();
    const std::deque<LibrarySaveDone> done = saver.Take();
    ASSERT_EQ(done.size(), 1U);
    EXPECT_TRUE(done[0].result.libraryLeftTheirs);
    EXPECT_EQ(test::readBytes(file), theirs);
}

} // namespace
