/*
 * Tests writing and reading .psf profile files and the store operations built on them. A file has
 * 105 lines: the header, the settings, DPI, polling and lighting lines, then six lines for each of
 * eight buttons (name, value, macro index, macro name, action count, AllAction). The reader takes
 * lines by position and ignores keys. Load, import and export go through the same reader and
 * writer: a damaged slot is kept as .bad and reset to the defaults, while a failed import changes
 * nothing.
 */
#include "settings/ProfileFile.h"
#include "SettingsFixture.h"
#include "common/Utf16.h"
#include "settings/ConfigFile.h"
#include "settings/DataFolderSave.h"
#include "settings/TextNames.h"
#include "support/Utf16File.h"

using namespace varlo;

namespace {
// Starts from the slot 1 defaults for sensor 0x3335, then sets values that stress the format. The
// name holds non-ASCII characters and an '='. The macro has two actions plus a raw value in its
// last slot, 335, and a macroIndex of -1. There is a colour in the last cell of the 10 by 10
// lighting grid.
ProfileRecord sampleProfile(const TextTable& texts) {
    ProfileRecord p;
    ResetProfileToDefaults(p, 1, 0x3335, texts);
    p.setProfileName(u"Hồ sơ = 1");
    p.buttons[3].label = u"Macro: Copy";
    p.buttons[3].code = {0x90, 0x21, 0x05};
    p.buttons[3].macroIndex = -1;
    p.buttons[3].macro.name = u"Copy";
    p.buttons[3].macro.InsertAction(0, makeAction(0x41, 0, 0, 0));
    p.buttons[3].macro.InsertAction(1, makeDelay(0x123456));
    p.buttons[3].macro.SetAction(335, 0xFFFFFFFF);
    p.buttons[3].macro.MacroCommandActionNum = 1; // what its steps give, as a read gives it
    p.dpi.dpiLevel[7] = 0xABCD;
    p.dpi.dpiLevelColor[2] = rgbHex(0x123456);
    p.lighting.lighting1FixedColor[9][9] = rgbHex(0xA1B2C3);
    p.lighting.lighting1ColorSelected[9][9] = 1;
    p.lighting.lighting2FixedColor = rgbHex(0x0A0B0C);
    p.pollingRate = {3, 7, 9};
    return p;
}
} // namespace

using ProfileFile = varlo::test::SettingsFixture;

// Read then write gives the same bytes, so the reader and writer are exact inverses for this
// record.
TEST_F(ProfileFile, WrittenFileReloadsIntoAnIdenticalRecord) {
    const ProfileRecord original = sampleProfile(store.texts);
    ASSERT_TRUE(WriteProfileFile(original, folder / "p.psf"));
    ProfileRecord loaded;
    ASSERT_TRUE(ReadProfileFile(folder / "p.psf", loaded));
    EXPECT_EQ(loaded, original);
    // Byte for byte again.
    ASSERT_TRUE(WriteProfileFile(loaded, folder / "q.psf"));
    EXPECT_EQ(test::readBytes(folder / "q.psf"), test::readBytes(folder / "p.psf"));
}

TEST_F(ProfileFile, LinesHaveTheStoredLayout) {
    ASSERT_TRUE(WriteProfileFile(sampleProfile(store.texts), folder / "p.psf"));
    const auto lines = test::readLines(folder / "p.psf");
    ASSERT_EQ(lines.size(), 105U);
    // Row 9 of the selection grid has only column 9 set.
    const std::string selected9 = "00|00|00|00|00|00|00|00|00|01;";
    // Keys are 1-based line numbers; the loop subtracts one when indexing.
    const std::map<size_t, std::string> expected = {
        {1, "[Setting]"},
        {2, "ProfileName=Hồ sơ = 1"},
        {6, "DoubleClickSpeed=6"},
        {7, "PointerSpeed=5"},
        {22, "DPIOffOnFlagValue=3F"},
        {23, "\tXYSetting1Value=0007"},
        {30, "\tXYSetting8Value=ABCD"},
        {31, "\tCurrentDPILevelValue=01"},
        {32, "\tDPILevelIndication0Valuer=FF0000"},
        {34, "\tDPILevelIndication2Valuer=123456"},
        {40, "\tAngleSnapValue=00"},
        {41, "\tLiftDetectionValue=02"},
        {42, "PollingRateName=500HZ"},
        {43, "\tPollingRateValue=030709"},
        {45, "\tLighting1ModeValue=070000"},
        {46, "\tLighting1OffOn=01"},
        {47, "\tLighting1Speed=01|01|01|01|01|01|01|01|01|01"},
        {48, "\tLighting1Brightness=01|01|01|03|01|01|01|01|01|01"},
        {51, "\tLighting1Direction=00|01|00|00|00|00|00|00|00|00"},
        {53, "\tLighting2ModeValue=010000"},
        {54, "\tLighting2OffOn=00"},
        {57, "\tLighting2FixedColor=0A0B0C"},
        {58, "Key0Name=" + toUtf8(store.texts[texts::LeftClick])},
        {59, "\tKey0Value=100100"},
        {60, "\tMacroKeyIndex=0"},
        {61, "\tMacroKey0Name="},
        {62, "\t\tMacroActionNum=0"},
        {76, "Key3Name=Macro: Copy"},
        {77, "\tKey3Value=902105"},
        {78, "\tMacroKeyIndex=4294967295"},
        {79, "\tMacroKey3Name=Copy"},
        {80, "\t\tMacroActionNum=2"},
        {100, "Key7Name=" + toUtf8(store.texts[texts::DpiCycle])},
        {101, "\tKey7Value=400100"},
    };
    for (const auto& [number, text] : expected) {
        EXPECT_EQ(lines[number - 1], text) << "line " << number;
    }
    EXPECT_TRUE(lines[48].starts_with("\tLighting1ColorSelected=00|00|00|00|00|00|00|00|00|00;"));
    EXPECT_TRUE(lines[48].ends_with(selected9));
    // 100 cells of two hex digits plus a separator make 300 characters; fixed colours take 7 each,
    // so 700.
    EXPECT_EQ(lines[48].size(), std::string("\tLighting1ColorSelected=").size() + 300);
    EXPECT_TRUE(lines[49].ends_with("|A1B2C3;"));
    EXPECT_EQ(lines[49].size(), std::string("\tLighting1FixedColor=").size() + 700);
    // 336 actions of 8 hex digits make 2688 digits. makeAction(0x41…) writes 41000000 and the
    // delay of 0x123456 writes 03123456, giving the 24 leading digits. Slot 335 ends the line with
    // FFFFFFFF.
    EXPECT_EQ(lines[80],
              "\t\tAllAction=4100000003123456" + std::string(2688 - 24, '0') + "FFFFFFFF");
}

// Edits a written file in ways the reader accepts. A short hex field takes the digits present, so
// "F" turns the 3F mask into 0x0F. Swapped lines keep their keys and values together in the
// swapped slots.
TEST_F(ProfileFile, ReaderIgnoresKeysAndAcceptsShortOrEmptyValues) {
    ASSERT_TRUE(WriteProfileFile(sampleProfile(store.texts), folder / "p.psf"));
    auto lines = test::readLines(folder / "p.psf");
    lines[1] = "ProfileName=";            // empty name
    std::swap(lines[5], lines[6]);        // key and value move together
    lines[21] = "Whatever=F";             // short field: digits as far as they go
    lines[22] = "X=";                     // empty value: 0
    lines[45] = "\tLighting1OffOn=zz";    // no digits: 0
    lines[46] = "\tLighting1Speed=02|03"; // the values past the end read 0
    test::writeLines(folder / "edited.psf", lines);
    ProfileRecord p;
    ASSERT_TRUE(ReadProfileFile(folder / "edited.psf", p));
    EXPECT_EQ(p.settingValue(PS_ProfileName), u"");
    EXPECT_EQ(p.settingKey(4), u"PointerSpeed");
    EXPECT_EQ(p.settingValue(4), u"5");
    EXPECT_EQ(p.dpi.dpiEnableMask, 0x0F);
    EXPECT_EQ(p.dpi.dpiLevel[0], 0);
    EXPECT_EQ(p.lighting.lighting1OnOff, 0);
    EXPECT_EQ(p.lighting.lighting1Speed[0], 2);
    EXPECT_EQ(p.lighting.lighting1Speed[1], 3);
    EXPECT_EQ(p.lighting.lighting1Speed[2], 0);
}

// Each case breaks one rule. AllAction must have exactly 2688 digits, a setting needs a key,
// numeric lines need '=', the macro index and action count can't be empty, and the header must
// match exactly, with no trailing space. A file of 104 lines also fails.
TEST_F(ProfileFile, MalformedFilesFail) {
    ASSERT_TRUE(WriteProfileFile(sampleProfile(store.texts), folder / "p.psf"));
    const auto good = test::readLines(folder / "p.psf");
    struct Case {
        const char* name;
        size_t line; // 0-based
        std::string text;
    };
    const Case cases[] = {
        {"AllActionOneDigitShort", 80, "\t\tAllAction=" + std::string(2687, '0')},
        {"SettingWithoutKey", 3, "=1"},
        {"NumericWithoutEquals", 22, "\tXYSetting1Value 0007"},
        {"MacroIndexEmpty", 77, "\tMacroKeyIndex="},
        {"ActionNumEmpty", 79, "\t\tMacroActionNum="},
        {"Header", 0, "[Setting] "},
    };
    for (const Case& c : cases) {
        auto lines = good;
        lines[c.line] = c.text;
        test::writeLines(folder / "bad.psf", lines);
        ProfileRecord p;
        EXPECT_FALSE(ReadProfileFile(folder / "bad.psf", p)) << c.name;
    }
    auto truncated = good;
    truncated.resize(104);
    test::writeLines(folder / "short.psf", truncated);
    ProfileRecord p;
    EXPECT_FALSE(ReadProfileFile(folder / "short.psf", p));
    // The macro's own name line may start with '=' (an empty key is allowed there).
    auto nameless = good;
    // Index 78 is button 3's macro name line.
    nameless[78] = "=Copy";
    test::writeLines(folder / "nameless.psf", nameless);
    EXPECT_TRUE(ReadProfileFile(folder / "nameless.psf", p));
}

// A loop type of 4 reads back as 2, the value a new ProfileRecord holds. A command count of 9
// reads back as 1, from the macro's steps.
TEST_F(ProfileFile, ThreeMacroBytesAreNotStoredAndKeepTheirValues) {
    ProfileRecord original = sampleProfile(store.texts);
    original.buttons[3].macro.MacroKeyLoopType = 4;
    original.buttons[3].macro.MacroCommandActionNum = 9;
    ASSERT_TRUE(WriteProfileFile(original, folder / "p.psf"));
    ProfileRecord fresh;
    ASSERT_TRUE(ReadProfileFile(folder / "p.psf", fresh));
    EXPECT_EQ(fresh.buttons[3].macro.MacroKeyLoopType, 2);
    // The command count is not stored either: the steps give it, so the copy plays them all.
    EXPECT_EQ(fresh.buttons[3].macro.MacroCommandActionNum, 1);
}

// Dropping the last digit of button 3's AllAction line in slot 0 makes LoadProfileFile fail. It
// keeps the exact bytes as default0.psf.bad, resets slot 0 to its default name and adds one notice
// with that path. It also writes the defaults back, so the next read matches memory.
TEST_F(ProfileFile, ADamagedSlotFileIsKeptThenReplacedByDefaults) {
    LoadConfiguration(store);
    store.profiles[0].setProfileName(u"Tuned");
    ASSERT_TRUE(SaveAllProfiles(store));
    auto lines = test::readLines(config("default0.psf"));
    lines[80].pop_back();
    test::writeLines(config("default0.psf"), lines);
    const std::string damaged = test::readBytes(config("default0.psf"));

    EXPECT_FALSE(LoadProfileFile(store, 0));
    EXPECT_EQ(store.profiles[0].settingValue(PS_ProfileName), store.texts[texts::ProfileOne]);
    EXPECT_EQ(test::readBytes(config("default0.psf.bad")), damaged);
    ASSERT_EQ(store.notices.size(), 1U);
    EXPECT_NE(store.notices[0].find("kept as " + config("default0.psf.bad").string()),
              std::string::npos);
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(config("default0.psf"), onDisk));
    EXPECT_EQ(onDisk, store.profiles[0]);
}

// A file that is too short and a file that is missing both fail. Slot 1's memory and file stay as
// before and no .bad appears, so an import repairs nothing.
TEST_F(ProfileFile, AFailedImportChangesNothing) {
    LoadConfiguration(store);
    store.profiles[1].setProfileName(u"Precious");
    ASSERT_TRUE(SaveAllProfiles(store));
    const std::string slotBefore = test::readBytes(config("default1.psf"));
    test::writeLines(folder / "wrong.psf", {"[Setting]", "ProfileName=x"});

    EXPECT_FALSE(ImportProfile(store, 1, folder / "wrong.psf"));
    EXPECT_FALSE(ImportProfile(store, 1, folder / "missing.psf"));
    EXPECT_EQ(store.profiles[1].settingValue(PS_ProfileName), u"Precious");
    EXPECT_EQ(test::readBytes(config("default1.psf")), slotBefore);
    EXPECT_FALSE(std::filesystem::exists(config("default1.psf.bad")));
}

// Exporting slot 2 and importing the file into slot 4 makes the two equal in memory and on disk.
// CurrentProfile stays 2, so the import does not switch the active slot.
TEST_F(ProfileFile, ImportAndExportMoveAProfileBetweenSlots) {
    LoadConfiguration(store);
    store.profiles[2] = sampleProfile(store.texts);
    store.appSettings.setCurrentProfile(2);
    ASSERT_TRUE(ExportProfile(store, 2, folder / "shared.psf"));
    ASSERT_TRUE(ImportProfile(store, 4, folder / "shared.psf"));
    ASSERT_TRUE(SaveSettingsFiles(store).saved);
    EXPECT_EQ(store.profiles[4], store.profiles[2]);
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(config("default4.psf"), onDisk));
    EXPECT_EQ(onDisk, store.profiles[2]);
    EXPECT_EQ(store.appSettings.settingValue(AS_CurrentProfile), u"2");
}

// Loading with "/" as the working folder still finds slot 0's file, so config\default0.psf is
// resolved against dataFolder with the backslash as a separator. An absolute path stays as it is,
// and an empty one gives an empty path.
TEST_F(ProfileFile, StoredPathsResolveInsideTheDataFolderWhateverTheWorkingFolder) {
    LoadConfiguration(store);
    store.profiles[0].setProfileName(u"Here");
    ASSERT_TRUE(SaveAllProfiles(store));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path("/");
    SettingsStore reloaded;
    reloaded.dataFolder = store.dataFolder;
    LoadConfiguration(reloaded);
    // Restores the working folder before any check, so a failing expectation can't leave later
    // tests in "/".
    std::filesystem::current_path(previous);
    EXPECT_EQ(reloaded.profiles[0].settingValue(PS_ProfileName), u"Here");
    EXPECT_EQ(store.resolvePath(u"config\\default0.psf"), folder / "config/default0.psf");
    EXPECT_EQ(store.resolvePath(u"/tmp/x.psf"), std::filesystem::path("/tmp/x.psf"));
    EXPECT_EQ(store.resolvePath(u""), std::filesystem::path());
}
