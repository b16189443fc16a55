/*
 * Checks which ProfileSlot0URL values in config.ini the load accepts as profile 1's file. A
 * refused value is replaced by config\default0.psf, and that default is written out. config.ini is
 * rewritten, and one notice names the value and the reason. Each parameter case writes config.ini
 * through configWithSlot0, then loads, saves every profile and saves the configuration before
 * checking the files placed around the config folder. Two further tests cover two slots naming one
 * file and a link to another profile's default.
 */
#include "SettingsFixture.h"
#include "common/Utf16.h"
#include "settings/ConfigFile.h"
#include "settings/ProfileFile.h"
#include "support/Utf16File.h"

using namespace varlo;

namespace {

struct SlotCase {
    const char* name;
    std::string stored; // ProfileSlot0URL as config.ini holds it ("@" stands for the temp folder)
    const char* refusedBecause; // nullptr: accepted
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const SlotCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileSlotPaths : public varlo::test::SettingsFixture,
                         public testing::WithParamInterface<SlotCase> {};

// Index 12 of the returned lines is the slot 0 entry and index 13 the slot 1 entry, which the
// tests read and overwrite by position; slot 1 names config\mine.psf rather than a default.
std::vector<std::string> configWithSlot0(const std::string& path) {
    return {"[Setting]",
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
            "ProfileSlot0URL=" + path,
            "ProfileSlot1URL=config\\mine.psf",
            "ProfileSlot2URL=config\\default2.psf",
            "ProfileSlot3URL=config\\default3.psf",
            "ProfileSlot4URL=config\\default4.psf"};
}

} // namespace

TEST_P(ProfileSlotPaths, OnlyAProfileFileInsideTheConfigFolderIsUsed) {
    const SlotCase& c = GetParam();
    // What an attacker (or a damaged file) would have the program overwrite.
    std::filesystem::create_directories(folder / "victim");
    test::writeBytes(folder / "victim" / "victim.psf", "precious");
    test::writeBytes(config("MacroLibraryFile.mlf"), "library");
    // A folder and a link whose names end in .psf, so only the regular-file and leads-out checks
    // can refuse them.
    std::filesystem::create_directories(config("folder.psf"));
    std::filesystem::create_symlink(folder / "victim" / "victim.psf", config("link.psf"));
    // The @ becomes the temp folder's absolute path, so AbsolutePath names victim.psf from outside
    // config.
    std::string stored = c.stored;
    if (const size_t at = stored.find('@'); at != std::string::npos) {
        stored.replace(at, 1, folder.path().string());
    }
    test::writeLines(config("config.ini"), configWithSlot0(stored));

    const ConfigLoadResult result = LoadConfiguration(store);
    ASSERT_TRUE(result.configValid);
    // Both saves run before the checks, so the checks see whatever a save might have written
    // through the stored path.
    ASSERT_TRUE(SaveAllProfiles(store));
    ASSERT_TRUE(SaveConfiguration(store));

    EXPECT_EQ(test::readBytes(folder / "victim" / "victim.psf"), "precious");
    EXPECT_EQ(test::readBytes(config("MacroLibraryFile.mlf")), "library");
    EXPECT_TRUE(std::filesystem::is_directory(config("folder.psf")));
    EXPECT_TRUE(std::filesystem::is_symlink(config("link.psf")));
    if (c.refusedBecause == nullptr) {
        EXPECT_EQ(result.slotPathsReplaced, 0);
        EXPECT_EQ(toUtf8(store.appSettings.profileFilePath(0)), stored);
        EXPECT_TRUE(store.notices.empty());
        return;
    }
    EXPECT_EQ(result.slotPathsReplaced, 1);
    EXPECT_EQ(store.appSettings.profileFilePath(0), u"config\\default0.psf");
    // The refused slot gets a freshly written default profile, 105 lines long.
    EXPECT_EQ(test::readLines(config("default0.psf")).size(), 105U);
    // Index 12 is the slot 0 entry, so the saved configuration carries the replacement path.
    EXPECT_EQ(test::readLines(config("config.ini"))[12], "ProfileSlot0URL=config\\default0.psf");
    ASSERT_EQ(store.notices.size(), 1U);
    EXPECT_NE(store.notices[0].find(stored), std::string::npos) << store.notices[0];
    EXPECT_NE(store.notices[0].find(c.refusedBecause), std::string::npos) << store.notices[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSlotPaths,
    testing::Values(SlotCase{"TheDefault", "config\\default0.psf", nullptr},
                    SlotCase{"AnotherNameInTheFolder", "config\\work.psf", nullptr},
                    SlotCase{"ParentFolder", "..\\victim\\victim.psf", "outside"},
                    SlotCase{"ClimbsOutAndBack", "config\\..\\..\\victim\\victim.psf", "outside"},
                    SlotCase{"AbsolutePath", "@/victim/victim.psf", "outside"},
                    SlotCase{"TheConfigurationItself", "config\\config.ini", "not a .psf"},
                    SlotCase{"TheLibrary", "config\\MacroLibraryFile.mlf", "not a .psf"},
                    SlotCase{"AFolder", "config\\folder.psf", "not a regular file"},
                    SlotCase{"ASymlinkLeadingOut", "config\\link.psf", "leads out"},
                    SlotCase{"AnotherProfilesDefault", "config\\default2.psf",
                             "profile 3's own file"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ProfileSlotPaths, TwoProfilesNeverShareAFile) {
    // Slot 0 and slot 1 both name config\mine.psf: the earlier slot keeps it, slot 1 falls back to
    // config\default1.psf, and exactly one notice is raised.
    auto lines = configWithSlot0("config\\mine.psf"); // profile 1 holds config\mine.psf too
    test::writeLines(config("config.ini"), lines);
    LoadConfiguration(store);
    EXPECT_EQ(store.appSettings.profileFilePath(0), u"config\\mine.psf");
    EXPECT_EQ(store.appSettings.profileFilePath(1), u"config\\default1.psf");
    ASSERT_EQ(store.notices.size(), 1U);
    EXPECT_NE(store.notices[0].find("profile 1's file too"), std::string::npos);
}

// A link in the config folder to another profile's default file would make two profiles share
// it: the link is refused for the profile that names it, and the notice says so.
TEST_F(ProfileSlotPaths, ALinkToAnotherProfilesDefaultFileIsRefusedForTheProfileNamingIt) {
    // Each pass empties the config folder and starts a fresh store, so the symbolic-link pass
    // leaves nothing behind for the hard-link pass.
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
        std::filesystem::remove_all(config(""));
        std::filesystem::create_directories(config(""));
        store = SettingsStore{};
        store.dataFolder = folder.path();
        ProfileRecord saved;
        ResetProfileToDefaults(saved, 1, 0x3335, store.texts);
        ASSERT_TRUE(WriteProfileFile(saved, config("default1.psf")));
        if (hardLink) {
            std::filesystem::create_hard_link(config("default1.psf"), config("l.psf"));
        } else {
            // The relative target resolves against the link's own folder, so l.psf leads to
            // config\default1.psf.
            std::filesystem::create_symlink("default1.psf", config("l.psf"));
        }
        auto lines = configWithSlot0("config\\l.psf");
        // Slot 1 names its own default, the very file that l.psf leads to.
        lines[13] = "ProfileSlot1URL=config\\default1.psf";
        test::writeLines(config("config.ini"), lines);

        LoadConfiguration(store);
        EXPECT_EQ(store.appSettings.profileFilePath(0), u"config\\default0.psf");
        EXPECT_EQ(store.appSettings.profileFilePath(1), u"config\\default1.psf");
        std::vector<std::string> slotNotices;
        for (const std::string& notice : store.notices) {
            // Only the slot notices are compared, whatever else the load reports.
            if (notice.starts_with("config.ini names")) {
                slotNotices.push_back(notice);
            }
        }
        EXPECT_EQ(slotNotices, (std::vector<std::string>{
                                   "config.ini names \"config\\l.psf\" as profile 1's file, which "
                                   "is refused: it leads to profile 2's own file "
                                   "config\\default1.psf; profile 1 uses config\\default0.psf "
                                   "instead"}));
        // Distinct names show whether the two files stay apart: had profile 1 kept l.psf, both
        // saves would land in config\default1.psf and one name would be lost.
        store.profiles[0].setProfileName(u"zero");
        store.profiles[1].setProfileName(u"one");
        ASSERT_TRUE(SaveAllProfiles(store));
        EXPECT_EQ(test::readLines(config("default1.psf"))[1], "ProfileName=one");
        EXPECT_EQ(test::readLines(config("default0.psf"))[1], "ProfileName=zero");
    }
}
