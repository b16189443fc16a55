// Varlo's own settings file and the autostart entry: defaults, round trips, values that are not
// ours to take, and an entry a user can read and that the desktop starts hidden.
#include <gtest/gtest.h>

#include "desktop/Autostart.h"
#include "desktop/VarloOptions.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

TEST(VarloOptions, DefaultsRoundTripAndBadValues) {
    TempFolder folder;
    EXPECT_EQ(LoadVarloOptions(folder.path()), VarloOptions{});
    const VarloOptions changed{true, 25, 2};
    ASSERT_TRUE(SaveVarloOptions(folder.path(), changed));
    EXPECT_EQ(LoadVarloOptions(folder.path()), changed);
    test::writeBytes(VarloOptionsFile(folder.path()),
                     "Autostart=7\nLowBatteryPercent=250\nLowBatteryPercent=x\nOther=1\nno line\n"
                     "LowBatteryPercent=10\nLowBatteryWarned=3\nLowBatteryWarned=-1\n");
    EXPECT_EQ(LoadVarloOptions(folder.path()), (VarloOptions{false, 10, 0}));
    test::writeBytes(VarloOptionsFile(folder.path()), "LowBatteryWarned=1\n");
    EXPECT_EQ(LoadVarloOptions(folder.path()), (VarloOptions{false, 15, 1}));
    // Nothing else of the data folder is written.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "config"));
}

TEST(Autostart, TheEntryStartsTheProgramHidden) {
    TempFolder folder;
    EXPECT_EQ(AutostartFolder("", "/home/ann"), "/home/ann/.config/autostart");
    EXPECT_EQ(AutostartFolder("/cfg", "/home/ann"), "/cfg/autostart");
    EXPECT_EQ(AutostartFolder("relative", "/home/ann"), "/home/ann/.config/autostart");
    const auto autostart = folder.path() / "autostart";
    EXPECT_FALSE(AutostartEnabled(autostart));
    ASSERT_TRUE(EnableAutostart(autostart, "/opt/my tools/varlo"));
    EXPECT_TRUE(AutostartEnabled(autostart));
    const std::string entry = test::readBytes(AutostartEntry(autostart));
    EXPECT_NE(entry.find("Exec=\"/opt/my tools/varlo\" --hidden\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
    ASSERT_TRUE(DisableAutostart(autostart));
    EXPECT_FALSE(AutostartEnabled(autostart));
    EXPECT_TRUE(DisableAutostart(autostart)); // already gone: no failure
    // An entry the desktop's settings turned off counts as off.
    ASSERT_TRUE(EnableAutostart(autostart, "varlo"));
    test::writeBytes(AutostartEntry(autostart),
                     test::readBytes(AutostartEntry(autostart)) + "Hidden=true\n");
    EXPECT_FALSE(AutostartEnabled(autostart));
}
