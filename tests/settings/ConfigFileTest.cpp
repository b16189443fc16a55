/*
 * Tests LoadConfiguration and the saves beside it against the fixture's data folder. Each test
 * writes a config.ini, usually kDefaultConfig with one line changed, and loads it into a
 * SettingsStore. It then checks the load result flags, the files left on disk and the store's
 * fields. A damaged config is moved aside as config.ini.bad and replaced by the defaults, while
 * the profile files are left alone. Several tests load a second SettingsStore with the same
 * dataFolder, so the reload sees only what was saved to disk and nothing held in the first store's
 * memory.
 */
#include "settings/ConfigFile.h"
#include "SettingsFixture.h"
#include "common/Utf16.h"
#include "settings/ProfileFile.h"
#include "settings/TextNames.h"
#include "support/Utf16File.h"

using namespace varlo;

namespace {
// The header plus 16 pairs that a fresh load writes; the tests compare against it byte for byte.
// configWith indexes it as 0 for the header, 1 for Sensor, 4 for DataChange and 5 for
// CurrentProfile.
const std::vector<std::string> kDefaultConfig = {
    "[Setting]",
    "Sensor=0x3335",
    "PreST=0xCCCA",
    "Mac_ID=0xFFFFFFFF",
    "DataChange=0x1234",
    "CurrentProfile=0",
    "ProfileShowCount=3",
    "ProfileShowList0=0",
    "ProfileShowList1=1",
    "ProfileShowList2=2",
    "ProfileShowList3=3",
    "ProfileShowList4=4",
    "ProfileSlot0URL=config\\default0.psf",
    "ProfileSlot1URL=config\\default1.psf",
    "ProfileSlot2URL=config\\default2.psf",
    "ProfileSlot3URL=config\\default3.psf",
    "ProfileSlot4URL=config\\default4.psf",
};

// Returns a copy of the defaults with one line replaced; line must be below 17, since operator[]
// does no bounds check.
std::vector<std::string> configWith(size_t line, const std::string& text) {
    auto lines = kDefaultConfig;
    lines[line] = text;
    return lines;
}
} // namespace

using ConfigFile = varlo::test::SettingsFixture;

// With no config.ini, the load reports neither valid nor kept and writes the defaults plus one
// 105-line .psf per slot. It makes no .bad copy, because no file was replaced.
TEST_F(ConfigFile, MissingFileIsCreatedWithDefaultsAndProfiles) {
    const ConfigLoadResult result = LoadConfiguration(store);
    EXPECT_FALSE(result.configValid);
    EXPECT_FALSE(result.configKept);
    EXPECT_FALSE(result.sensorChanged);
    // The expected file is written with the same writeLines helper, so its encoding and line
    // endings match what the loader wrote.
    EXPECT_EQ(test::readBytes(config("config.ini")), test::readBytes([&] {
                  test::writeLines(folder / "expected.ini", kDefaultConfig);
                  return folder / "expected.ini";
              }()));
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        EXPECT_EQ(test::readLines(config(("default" + std::to_string(i) + ".psf").c_str())).size(),
                  105U);
    }
    EXPECT_EQ(store.sensorId, 0x3335);
    // Slot 1's default name is store.texts[ProfileTwo], which shows that the defaults are filled
    // from the loaded text table.
    EXPECT_EQ(store.profiles[1].settingValue(PS_ProfileName), store.texts[texts::ProfileTwo]);
    EXPECT_FALSE(std::filesystem::exists(config("config.ini.bad")));
}

// Each case breaks one rule of the format. The header must be exactly [Setting], at most 16 pairs
// may follow, each pair needs a key, an '=' and a value, and no pair may come after a blank line.
TEST_F(ConfigFile, InvalidFilesAreReplacedAndKeptAsBad) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"EmptyValue", configWith(4, "DataChange=")},
        {"EmptyKey", configWith(4, "=0x1234")},
        {"NoEquals", configWith(4, "DataChange")},
        {"BlankLine", configWith(4, "")},
        {"WrongHeader", configWith(0, "[Settings]")},
        {"SeventeenPairs",
         [] {
             // The defaults already hold 16 pairs, so one more makes 17.
             auto lines = kDefaultConfig;
             lines.push_back("Extra=1");
             return lines;
         }()},
        {"APairAfterABlankLine",
         [] {
             auto lines = kDefaultConfig;
             // Index 8 puts the blank line before ProfileShowList1, so pairs still follow it.
             lines.insert(lines.begin() + 8, "");
             return lines;
         }()},
    };
    for (const auto& [name, lines] : cases) {
        for (const char* kept : {"config.ini.bad", "default3.psf.bad"}) {
            // Removes copies left by the previous case, so each case checks its own config.ini.bad
            // and the absence of a profile .bad.
            std::filesystem::remove(config(kept));
        }
        // Sets up a state distinct from the defaults, with CurrentProfile 2 and a custom name in
        // slot 3, so the checks below can tell what was reset from what was kept.
        test::writeLines(config("config.ini"), configWith(5, "CurrentProfile=2"));
        SettingsStore fresh;
        fresh.dataFolder = store.dataFolder;
        // If the setup fails, every later expectation would be meaningless, so the whole test
        // stops.
        ASSERT_TRUE(LoadConfiguration(fresh).configValid);
        ASSERT_EQ(fresh.activeProfileIndex(), 2);
        fresh.profiles[3].setProfileName(u"Mine");
        ASSERT_TRUE(SaveAllProfiles(fresh));

        test::writeLines(config("config.ini"), lines);
        const std::string damaged = test::readBytes(config("config.ini"));
        SettingsStore reloaded;
        reloaded.dataFolder = store.dataFolder;
        const ConfigLoadResult result = LoadConfiguration(reloaded);
        EXPECT_FALSE(result.configValid) << name;
        EXPECT_TRUE(result.configKept) << name;
        EXPECT_EQ(test::readBytes(config("config.ini.bad")), damaged) << name;
        EXPECT_EQ(test::readLines(config("config.ini")), kDefaultConfig) << name;
        // After the repair the default CurrentProfile=0 applies, not the 2 saved before.
        EXPECT_EQ(reloaded.activeProfileIndex(), 0) << name;
        // The damaged file costs only itself: the profiles are read from their files.
        EXPECT_EQ(reloaded.profiles[3].settingValue(PS_ProfileName), u"Mine") << name;
        EXPECT_FALSE(std::filesystem::exists(config("default3.psf.bad"))) << name;
        // The repair says what it replaced and where the old file went.
        ASSERT_EQ(reloaded.notices.size(), 1U) << name;
        // The notice is matched by substring, so only the phrase and the .bad path are fixed.
        EXPECT_NE(reloaded.notices[0].find("kept as " + config("config.ini.bad").string()),
                  std::string::npos)
            << reloaded.notices[0];
    }
}

// Bytes without a header are invalid. The second repair leaves config.ini.bad alone and keeps its
// copy as config.ini.bad.2.
TEST_F(ConfigFile, ASecondRepairKeepsTheFirstCopy) {
    for (const char* damage : {"first damage", "second damage"}) {
        test::writeBytes(config("config.ini"), damage);
        SettingsStore reloaded;
        reloaded.dataFolder = store.dataFolder;
        EXPECT_TRUE(LoadConfiguration(reloaded).configKept);
    }
    EXPECT_EQ(test::readBytes(config("config.ini.bad")), "first damage");
    EXPECT_EQ(test::readBytes(config("config.ini.bad.2")), "second damage");
}

TEST_F(ConfigFile, ReadsPairsByPositionAndAllowsFewerLines) {
    auto lines = kDefaultConfig;
    std::swap(lines[5], lines[6]); // ProfileShowCount=3 lands in CurrentProfile
    lines.resize(8);
    test::writeLines(config("config.ini"), lines);
    ASSERT_TRUE(LoadConfiguration(store).configValid);
    EXPECT_EQ(store.appSettings.settingKey(AS_CurrentProfile), u"ProfileShowCount");
    EXPECT_EQ(store.activeProfileIndex(), 3);
    EXPECT_EQ(store.appSettings.settingValue(AS_ProfileShowList0 + 1), u""); // never reached
}

// The header alone is valid. An empty Sensor gives sensorId 0, which counts as a sensor change.
// All five empty slot paths are replaced, so slotPathsReplaced is 5.
TEST_F(ConfigFile, HeaderAloneIsValidAndItsEmptyPathsBecomeTheDefaults) {
    test::writeLines(config("config.ini"), {"[Setting]"});
    const ConfigLoadResult result = LoadConfiguration(store);
    EXPECT_TRUE(result.configValid);
    EXPECT_TRUE(result.sensorChanged);
    EXPECT_EQ(result.slotPathsReplaced, 5);
    EXPECT_EQ(store.sensorId, 0);
    EXPECT_EQ(store.appSettings.settingValue(AS_PreST), u"0xFFFF");
    EXPECT_EQ(store.appSettings.settingValue(AS_CurrentProfile), u"0");
    // The profiles are not written to nowhere: each goes to its own default file.
    EXPECT_EQ(store.appSettings.profileFilePath(0), u"config\\default0.psf");
    EXPECT_EQ(test::readLines(config("default0.psf")).size(), 105U);
}

// Moves from sensor 0x3335 to 0x3104. The reload resets every profile's DPI to the new sensor's
// row (level 0 becomes 0x04) but keeps the names. It writes the new PreST into config.ini and the
// new DPI into the slot files.
TEST_F(ConfigFile, ANewSensorResetsTheDpiOfEveryProfile) {
    LoadConfiguration(store);
    store.profiles[2].dpi.dpiLevel[0] = 0x20;
    store.profiles[2].setProfileName(u"Kept name");
    ASSERT_TRUE(SaveAllProfiles(store));
    test::writeLines(config("config.ini"), configWith(1, "Sensor=0x3104"));

    SettingsStore reloaded;
    reloaded.dataFolder = store.dataFolder;
    const ConfigLoadResult result = LoadConfiguration(reloaded);
    EXPECT_TRUE(result.sensorChanged);
    EXPECT_EQ(reloaded.sensorId, 0x3104);
    EXPECT_EQ(reloaded.appSettings.settingValue(AS_PreST), u"0xCEFB");
    EXPECT_EQ(reloaded.profiles[2].dpi.dpiLevel[0], 0x04);
    EXPECT_EQ(reloaded.profiles[2].settingValue(PS_ProfileName), u"Kept name");
    EXPECT_EQ(test::readLines(config("config.ini"))[2], "PreST=0xCEFB");
    ProfileRecord onDisk;
    ASSERT_TRUE(ReadProfileFile(config("default2.psf"), onDisk));
    EXPECT_EQ(onDisk.dpi.dpiLevel[0], 0x04);

    SettingsStore third;
    third.dataFolder = store.dataFolder;
    // A third load from the rewritten files reports no change, so a sensor change is acted on
    // once.
    EXPECT_FALSE(LoadConfiguration(third).sensorChanged);
}

// An empty value, 7 and -1 all give index 0.
TEST_F(ConfigFile, CurrentProfileOutsideTheFiveMeansTheFirst) {
    for (const char* value : {"CurrentProfile=", "CurrentProfile=7", "CurrentProfile=-1"}) {
        store.appSettings.setDefaults();
        // substr(15) skips the 15 characters of "CurrentProfile=" and keeps only the value.
        store.appSettings.setValue(AS_CurrentProfile, fromUtf8(std::string(value).substr(15)));
        EXPECT_EQ(store.activeProfileIndex(), 0) << value;
    }
}

TEST_F(ConfigFile, SaveCurrentProfileIndexWritesTheActiveProfile) {
    LoadConfiguration(store);
    store.appSettings.setCurrentProfile(4);
    ASSERT_TRUE(SaveCurrentProfileIndex(store));
    // Index 5 of config.ini is the CurrentProfile line.
    EXPECT_EQ(test::readLines(config("config.ini"))[5], "CurrentProfile=4");
}
