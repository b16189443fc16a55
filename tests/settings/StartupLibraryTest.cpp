// The library read apart from the store, on a thread of its own, and joined later: the same
// files, notices and library as the whole start-up load, and a waiter told once.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>

#include "settings/DataFolderSave.h"
#include "settings/StartupLibrary.h"
#include "settings/StartupLoad.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {

// Maps each regular file's path, relative to folder, to its bytes, so two folders can be compared
// whole although their own paths differ.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(folder).string()] = test::readBytes(entry.path());
        }
    }
    return files;
}

// Two folders on one item's place and one outside the tree: the load mends and rewrites it.
void writeMisplacedLibrary(const std::filesystem::path& data) {
    std::filesystem::create_directories(data / "config");
    // Work and Play both claim top-level index 0 and Far claims index 99, so the load has to move
    // two items.
    std::vector<std::string> lines = {
        "[MacroLibrary]", "MacroKeyIndex=1",
        "Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;"};
    for (const auto& [name, location] :
         {std::pair{"Work", "stage=0;stage0Index=0;stage1Index=0;stage2Index=0;"},
          {"Play", "stage=0;stage0Index=0;stage1Index=0;stage2Index=0;"},
          {"Far", "stage=0;stage0Index=99;stage1Index=0;stage2Index=0;"}}) {
        lines.push_back(std::string("++++++++MacroItemName=") + name);
        lines.push_back(std::string("MacroItemLocation:") + location);
        lines.push_back("MacroItemIsFolder=1");
        lines.push_back("MacroItemFolderIsOpen=0");
    }
    test::writeLines(data / "config" / "MacroLibraryFile.mlf", lines);
}

StartupOptions optionsFor(const std::filesystem::path& data) {
    StartupOptions options;
    options.dataFolder = data;
    options.languageSeedFolder = test::sourceResources() / "lang";
    return options;
}

// Collects item names in the order the library file lists them.
std::vector<std::u16string> namesOf(const MacroLibrary& library) {
    std::vector<std::u16string> names;
    library.ForEachItemInFileOrder(
        [&names](const MacroItem& item, const MacroItemLocation&) { names.push_back(item.name); });
    return names;
}

} // namespace

TEST(StartupLibrary, ReadOnItsOwnThreadAndJoinedLaterItLeavesWhatTheWholeLoadLeaves) {
    TempFolder folder;
    const auto whole = folder / "whole";
    const auto apart = folder / "apart";
    writeMisplacedLibrary(whole);
    writeMisplacedLibrary(apart);

    SettingsStore wholeStore;
    MacroLibrary wholeLibrary;
    DpiTable wholeTable;
    const StartupReport wholeReport =
        StartupLoad(wholeStore, wholeLibrary, wholeTable, optionsFor(whole));

    SettingsStore store;
    MacroLibrary library;
    DpiTable table;
    // Loads everything except the library, which the loader below reads on a thread of its own.
    StartupReport report = StartupLoadSettings(store, table, optionsFor(apart));
    EXPECT_TRUE(namesOf(library).empty()); // nothing of the library before it joins
    std::promise<void> done;
    LibraryLoader loader(store.configFile("MacroLibraryFile.mlf"), LoadStartupLibrary);
    loader.WhenDone([&done] { done.set_value(); });
    // Blocks until the loader reports through WhenDone, so Take below finds a finished load.
    done.get_future().wait();
    std::optional<LibraryLoad> load = loader.Take();
    ASSERT_TRUE(load.has_value());
    // The taken library joins the store and the report before KeepProfilesMacros runs, and the
    // report collects what both steps did.
    TakeStartupLibrary(store, library, std::move(*load), report);
    KeepProfilesMacros(store, library, report);

    EXPECT_EQ(report.libraryLoaded, wholeReport.libraryLoaded);
    EXPECT_EQ(report.libraryRepairs.moved, 2);
    EXPECT_TRUE(report.saved);
    EXPECT_EQ(namesOf(library), namesOf(wholeLibrary));
    EXPECT_EQ(snapshot(apart), snapshot(whole));
    ASSERT_EQ(store.notices.size(), wholeStore.notices.size());
    for (size_t i = 0; i < store.notices.size(); ++i) {
        // The notices name their own folder.
        std::string expected = wholeStore.notices[i];
        // Each search resumes just past the text it has replaced, so an apart path that happens to
        // contain the whole path is not replaced a second time.
        for (size_t at = expected.find(whole.string()); at != std::string::npos;
             at = expected.find(whole.string(), at + apart.string().size())) {
            expected.replace(at, whole.string().size(), apart.string());
        }
        EXPECT_EQ(store.notices[i], expected);
    }
    // The loader's fingerprint joined the store's: the file written back is known as ours, so
    // a save neither writes it again nor reads it back.
    const std::string before = test::readBytes(apart / "config" / "MacroLibraryFile.mlf");
    const DataFolderSave saved = SaveLibraryFile(store, library, true);
    EXPECT_TRUE(saved.saved);
    EXPECT_FALSE(saved.libraryReloaded);
    EXPECT_TRUE(saved.theirsKept.empty());
    EXPECT_EQ(test::readBytes(apart / "config" / "MacroLibraryFile.mlf"), before);
}

TEST(StartupLibrary, AWaiterIsToldOnceWhetherItCameBeforeOrAfterTheLoad) {
    TempFolder folder;
    writeMisplacedLibrary(folder / "data");
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    LibraryLoader loader(folder / "data" / "config" / "MacroLibraryFile.mlf",
                         [opened](const std::filesystem::path& file) {
                             opened.wait();
                             return LoadStartupLibrary(file);
                         });
    EXPECT_FALSE(loader.Take().has_value()); // not done yet: nothing to take

    std::atomic<int> told{0};
    std::promise<void> done;
    loader.WhenDone([&] {
        // Only the first call sets the promise. A second set_value would throw, and told would
        // count above 1.
        if (++told == 1) {
            done.set_value();
        }
    });
    open.set_value();
    done.get_future().wait();
    int toldLater = 0;
    // A plain int is enough here: the callback runs on this thread before WhenDone returns, as the
    // next check expects.
    loader.WhenDone([&toldLater] { ++toldLater; }); // done already: told at once, here
    EXPECT_EQ(toldLater, 1);
    std::optional<LibraryLoad> load = loader.Take();
    ASSERT_TRUE(load.has_value());
    EXPECT_TRUE(load->loaded);
    EXPECT_EQ(namesOf(*load->library), (std::vector<std::u16string>{u"Work", u"Play", u"Far"}));
    // A second Take finds nothing, so the result has a single owner.
    EXPECT_FALSE(loader.Take().has_value()); // taken once
    EXPECT_EQ(told.load(), 1);
}
