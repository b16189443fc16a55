/*
 * Runs the whole start-up load on temporary data folders and checks what it writes, reads and
 * reports. Loaded runs StartupLoad in its constructor, with the source tree's language files as
 * seeds. Each test prepares a folder, constructs Loaded, and inspects the store, library, DPI
 * table and report it leaves. snapshot lets a second load be checked for writing nothing new.
 */
#include <gtest/gtest.h>

#include "macros/MacroLibraryFile.h"
#include "settings/ProfileFile.h"
#include "settings/StartupLoad.h"
#include "settings/TextNames.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

namespace {
// Holds the four results of one StartupLoad, so tests can read them as fields.
struct Loaded {
    SettingsStore store;
    MacroLibrary library;
    DpiTable table;
    StartupReport report;

    explicit Loaded(const std::filesystem::path& data) {
        StartupOptions options;
        options.dataFolder = data;
        options.languageSeedFolder = test::sourceResources() / "lang";
        report = StartupLoad(store, library, table, options);
    }
};

// Maps the relative path of each regular file to its bytes, so two loads can be compared file by
// file.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(folder).string()] = test::readBytes(entry.path());
        }
    }
    return files;
}
} // namespace

TEST(StartupLoad, AnEmptyFolderGetsEveryFileAndEnglishTexts) {
    TempFolder folder;
    const auto data = folder / "data";
    Loaded first(data);
    EXPECT_TRUE(first.report.foldersReady);
    // Only the number of seeded files is checked here; the six names below are checked in the
    // snapshot.
    EXPECT_EQ(first.report.seededFiles.size(), 3U);
    EXPECT_TRUE(first.report.language.loaded);
    EXPECT_EQ(first.report.language.file.filename(), "Lan_EN.txt");
    EXPECT_FALSE(first.report.libraryLoaded);
    EXPECT_TRUE(first.report.dpiTableBuilt);
    EXPECT_EQ(first.table.dpiStepCount, 160U);
    EXPECT_EQ(first.store.texts.font.controlFontFace, u"Corvane Light");
    // Default names come from the texts, which were loaded first.
    EXPECT_EQ(first.store.profiles[0].settingValue(PS_ProfileName),
              first.store.texts[texts::ProfileOne]);
    EXPECT_FALSE(first.store.texts[texts::ProfileOne].empty());
    const auto files = snapshot(data);
    for (const char* name : {"config/config.ini", "config/default0.psf", "config/default4.psf",
                             "config/Lan_EN.txt", "config/Lan_VN.txt", "config/LanSetting.ini"}) {
        EXPECT_TRUE(files.contains(name)) << name;
    }
    EXPECT_EQ(files.at("config/Lan_EN.txt"),
              test::readBytes(test::sourceResources() / "lang" / "Lan_EN.txt"));

    // A second start reads everything back and writes nothing new.
    Loaded second(data);
    EXPECT_TRUE(second.report.config.configValid);
    EXPECT_TRUE(second.report.seededFiles.empty());
    EXPECT_EQ(snapshot(data), files);
    // Equal profiles show that the files written by the first start read back to the same values.
    EXPECT_EQ(second.store.profiles, first.store.profiles);
}

TEST(StartupLoad, TheUsersLanguageChoiceAndLibraryAreKept) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "config");
    // A VN choice already on disk must survive the load and select Lan_VN.txt.
    test::writeLines(folder / "config" / "LanSetting.ini", {"[ChangeLanguage]", "Language=VN"});
    MacroLibrary library;
    MacroItemLocation selection;
    // A single item at the default selection, which the load finds at location 0, 0, 0, 0.
    library.AddMacroAtSelection(u"Mine", selection);
    ASSERT_TRUE(WriteLibraryFile(folder / "config" / "MacroLibraryFile.mlf", library,
                                 MacroItemLocation::none()));
    Loaded loaded(folder.path());
    EXPECT_EQ(loaded.report.language.file.filename(), "Lan_VN.txt");
    EXPECT_TRUE(loaded.report.libraryLoaded);
    EXPECT_EQ(loaded.library.ItemAt({0, 0, 0, 0})->name, u"Mine");
    // Index 1 is the Language line, left unchanged by the load.
    EXPECT_EQ(test::readLines(folder / "config" / "LanSetting.ini")[1], "Language=VN");
}

TEST(StartupLoad, SeedingNeverWritesThroughAPreparedName) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "config");
    test::writeBytes(folder / "victim.txt", "precious");
    // The name the seeding once used for its temporary file, and a dangling link in place of a
    // language file: neither may be written through.
    std::filesystem::create_symlink(folder / "victim.txt",
                                    folder / "config" / "Lan_EN.txt.tmp-seed");
    // Lan_VN.txt is a link leading out, so writing through it would change victim.txt.
    std::filesystem::create_symlink(folder / "victim.txt", folder / "config" / "Lan_VN.txt");
    Loaded loaded(folder.path());
    EXPECT_EQ(test::readBytes(folder / "victim.txt"), "precious");
    // Lan_EN.txt still gets the shipped contents, although its old temporary name is taken by a
    // link.
    EXPECT_EQ(test::readBytes(folder / "config" / "Lan_EN.txt"),
              test::readBytes(test::sourceResources() / "lang" / "Lan_EN.txt"));
}

TEST(StartupLoad, TemporariesOfKilledSavesAreRemoved) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "config");
    // Two different temporary name forms, both with .tmp- after the file's own name; the load must
    // remove each, whatever follows .tmp-.
    test::writeBytes(folder / "config" / "MacroLibraryFile.mlf.tmp-999999999-aaaaaaaa", "x");
    test::writeBytes(folder / "config" / "config.ini.tmp-3fA9xQ", "x");
    Loaded loaded(folder.path());
    EXPECT_EQ(loaded.report.staleTemporariesRemoved, 2);
    for (const auto& entry : std::filesystem::directory_iterator(folder / "config")) {
        // No name containing .tmp- may remain in config after the load.
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST(StartupLoad, TextsACopyFromAnEarlierVersionLacksComeFromTheShippedFile) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "config");
    // An older copy: texts::ProfileOne of its own, texts::RemoveFromList missing.
    test::writeLines(folder / "config" / "Lan_EN.txt", {"[Setting]", "85=My own", "1=Show"});
    const std::string copy = test::readBytes(folder / "config" / "Lan_EN.txt");
    Loaded loaded(folder.path());
    ASSERT_TRUE(loaded.report.language.loaded);
    EXPECT_EQ(loaded.store.texts[texts::ProfileOne], u"My own");
    EXPECT_FALSE(loaded.store.texts[texts::RemoveFromList].empty());
    EXPECT_FALSE(loaded.store.texts[texts::QuitVarlo].empty());
    // Missing texts are filled in memory only; the copy on disk stays byte for byte as it was.
    EXPECT_EQ(test::readBytes(folder / "config" / "Lan_EN.txt"), copy);
}

// A library that puts two items in one place and one outside the tree: nothing is lost, the
// file as it was is kept, and the user is told.
TEST(StartupLoad, ALibraryWithMisplacedItemsIsKeptAsBadAndWrittenBackWhole) {
    TempFolder folder;
    const auto data = folder / "data";
    std::filesystem::create_directories(data / "config");
    const auto libraryFile = data / "config" / "MacroLibraryFile.mlf";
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
    test::writeLines(libraryFile, lines);
    const std::string before = test::readBytes(libraryFile);

    Loaded loaded(data);
    EXPECT_TRUE(loaded.report.libraryLoaded);
    EXPECT_EQ(loaded.report.libraryRepairs.moved, 2);
    // The .bad file holds the library's bytes as they were before the load repaired them.
    EXPECT_EQ(test::readBytes(data / "config" / "MacroLibraryFile.mlf.bad"), before);
    ASSERT_EQ(loaded.store.notices.size(), 1U);
    EXPECT_EQ(loaded.store.notices[0],
              libraryFile.string() +
                  " gave 2 items places that another item took first or that lie outside the "
                  "library; 2 are now in the first free places of their folders (the top level "
                  "when the folder is missing or full); the file was kept as " +
                  libraryFile.string() + ".bad");

    // Written back whole: the next start reads every item where this one put it, silently.
    Loaded again(data);
    EXPECT_TRUE(again.store.notices.empty());
    std::vector<std::u16string> names;
    again.library.ForEachItemInFileOrder(
        [&names](const MacroItem& item, const MacroItemLocation&) { names.push_back(item.name); });
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Work", u"Play", u"Far"}));
}
