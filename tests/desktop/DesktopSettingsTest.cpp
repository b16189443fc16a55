// Varlo's own settings file and the autostart entry: defaults, round trips, values that are not
// ours to take, and an entry a user can read and that the desktop starts hidden.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "desktop/Autostart.h"
#include "desktop/VarloOptions.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;
using varlo::test::TempFolder;

// An empty folder loads the defaults, and a saved value loads back equal.
TEST(VarloOptions, DefaultsRoundTripAndBadValues) {
    TempFolder folder;
    EXPECT_EQ(LoadVarloOptions(folder.path()), VarloOptions{});
    const VarloOptions changed{true, 25, 2};
    ASSERT_TRUE(SaveVarloOptions(folder.path(), changed));
    EXPECT_EQ(LoadVarloOptions(folder.path()), changed);
    test::writeBytes(VarloOptionsFile(folder.path()),
                     "Autostart=7\nLowBatteryPercent=250\nLowBatteryPercent=x\nOther=1\nno line\n"
                     "LowBatteryPercent=10\nLowBatteryWarned=3\nLowBatteryWarned=-1\n");
    // Traced: Autostart=7 is refused, so false; 250 and x are refused, and the later 10 is taken;
    // 3 and -1 are refused, so 0; the unknown key and the line without '=' are skipped.
    EXPECT_EQ(LoadVarloOptions(folder.path()), (VarloOptions{false, 10, 0}));
    test::writeBytes(VarloOptionsFile(folder.path()), "LowBatteryWarned=1\n");
    // Keys a file leaves out keep their defaults: autostart off, 15 %.
    EXPECT_EQ(LoadVarloOptions(folder.path()), (VarloOptions{false, 15, 1}));
    // Following the program in front is on unless the file turns it off.
    test::writeBytes(VarloOptionsFile(folder.path()), "FollowPrograms=2\nFollowPrograms=x\n");
    EXPECT_TRUE(LoadVarloOptions(folder.path()).followPrograms);
    // The fourth field is followPrograms; saving it off is what the next load reads, while 2 and x
    // above left it on.
    ASSERT_TRUE(SaveVarloOptions(folder.path(), VarloOptions{false, 15, 0, false}));
    EXPECT_FALSE(LoadVarloOptions(folder.path()).followPrograms);
    // Nothing else of the data folder is written.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "config"));
}

TEST(Autostart, TheEntryStartsTheProgramHidden) {
    TempFolder folder;
    // The folder comes from an absolute config home plus "autostart"; an empty or relative one
    // falls back to the home's .config.
    EXPECT_EQ(AutostartFolder("", "/home/ann"), "/home/ann/.config/autostart");
    EXPECT_EQ(AutostartFolder("/cfg", "/home/ann"), "/cfg/autostart");
    EXPECT_EQ(AutostartFolder("relative", "/home/ann"), "/home/ann/.config/autostart");
    const auto autostart = folder.path() / "autostart";
    EXPECT_FALSE(AutostartEnabled(autostart));
    ASSERT_TRUE(EnableAutostart(autostart, "/opt/my tools/varlo"));
    EXPECT_TRUE(AutostartEnabled(autostart));
    const std::string entry = test::readBytes(AutostartEntry(autostart));
    // A path with a space is quoted as a whole, and --hidden follows it.
    EXPECT_NE(entry.find("Exec=\"/opt/my tools/varlo\" --hidden\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
    ASSERT_TRUE(DisableAutostart(autostart));
    EXPECT_FALSE(AutostartEnabled(autostart));
    // Disabling an entry that is already gone still reports success.
    EXPECT_TRUE(DisableAutostart(autostart)); // already gone: no failure
    // An entry the desktop's settings turned off counts as off.
    ASSERT_TRUE(EnableAutostart(autostart, "varlo"));
    // Appending Hidden=true to an entry we wrote makes the check report it off.
    test::writeBytes(AutostartEntry(autostart),
                     test::readBytes(AutostartEntry(autostart)) + "Hidden=true\n");
    EXPECT_FALSE(AutostartEnabled(autostart));
}

TEST(Autostart, ExecIsQuotedAndEscapedAndTryExecNamesTheProgram) {
    struct Case {
        const char* program;
        const char* exec;    // the line as it is in the file
        const char* tryExec; // the same
    };
    // Quotes appear only for a path with a space, a dollar, a backslash or an apostrophe, while %
    // is doubled in Exec in every case; the one backslash of the last path becomes four in Exec
    // and two in TryExec.
    const Case cases[] = {
        {"/usr/bin/varlo", "Exec=/usr/bin/varlo --hidden", "TryExec=/usr/bin/varlo"},
        {"varlo", "Exec=varlo --hidden", "TryExec=varlo"},
        {"/opt/100%/varlo", "Exec=/opt/100%%/varlo --hidden", "TryExec=/opt/100%/varlo"},
        {"/opt/50% off (new)/varlo", "Exec=\"/opt/50%% off (new)/varlo\" --hidden",
         "TryExec=/opt/50% off (new)/varlo"},
        // Inside quotes $ and \ are escaped, and the string escape doubles every backslash.
        {"/opt/a$b/varlo", "Exec=\"/opt/a\\\\$b/varlo\" --hidden", "TryExec=/opt/a$b/varlo"},
        {"/opt/back\\slash/varlo", "Exec=\"/opt/back\\\\\\\\slash/varlo\" --hidden",
         "TryExec=/opt/back\\\\slash/varlo"},
        {"/opt/it's/varlo", "Exec=\"/opt/it's/varlo\" --hidden", "TryExec=/opt/it's/varlo"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        ASSERT_TRUE(EnableAutostart(folder.path(), c.program));
        const std::string entry = test::readBytes(AutostartEntry(folder.path()));
        // The newlines on both sides make each find match a whole line, not a prefix of a longer
        // one.
        EXPECT_NE(entry.find(std::string("\n") + c.exec + "\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find(std::string("\n") + c.tryExec + "\n"), std::string::npos) << entry;
    }
}

// Without an absolute config home or an absolute home there is no folder, and the empty path makes
// enabling and disabling fail.
TEST(Autostart, NoFolderWithoutAbsoluteHomeOrConfigHome) {
    EXPECT_EQ(AutostartFolder("", ""), "");
    EXPECT_EQ(AutostartFolder("relative", ""), "");
    EXPECT_EQ(AutostartFolder("", "relative/home"), "");
    EXPECT_EQ(AutostartFolder("/cfg", ""), "/cfg/autostart");
    EXPECT_FALSE(EnableAutostart({}, "/usr/bin/varlo"));
    EXPECT_FALSE(DisableAutostart({}));
}

// A FIFO would hang the reader, /dev/zero would grow it without end, a huge file too.
TEST(DesktopFiles, WhatIsNoSmallRegularFileIsNotRead) {
    enum class Kind { Fifo, DevZero, Huge };
    for (const Kind kind : {Kind::Fifo, Kind::DevZero, Kind::Huge}) {
        TempFolder folder;
        const auto conf = VarloOptionsFile(folder.path());
        const auto entry = AutostartEntry(folder.path());
        for (const auto& path : {conf, entry}) {
            switch (kind) {
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
            case Kind::DevZero:
                std::filesystem::create_symlink("/dev/zero", path);
                break;
            case Kind::Huge:
                // The valid lines come first, and the newlines after them push the file past
                // kVarloOptionsLimit, so the defaults loading back show nothing was read.
                test::writeBytes(path, "Autostart=1\nLowBatteryPercent=40\n" +
                                           std::string(kVarloOptionsLimit, '\n'));
                break;
            }
        }
        FileFingerprints prints;
        // Loading with fingerprints still reads nothing from any of the three kinds.
        EXPECT_EQ(LoadVarloOptions(folder.path(), &prints), VarloOptions{});
        EXPECT_FALSE(AutostartEnabled(folder.path()));
    }
}

TEST(Autostart, AKilledWritesTemporaryIsRemovedOthersStay) {
    TempFolder folder;
    // Only the temporary named after varlo.desktop is removed, both by a check and by a write; the
    // one named after another entry is left in place.
    const auto ours = folder / "varlo.desktop.tmp-999999999-abcdefgh";
    const auto theirs = folder / "other.desktop.tmp-999999999-abcdefgh";
    for (const bool writing : {false, true}) {
        test::writeBytes(ours, "killed");
        test::writeBytes(theirs, "another program's");
        if (writing) {
            ASSERT_TRUE(EnableAutostart(folder.path(), "varlo"));
        } else {
            EXPECT_FALSE(AutostartEnabled(folder.path()));
        }
        EXPECT_FALSE(std::filesystem::exists(ours));
        EXPECT_TRUE(std::filesystem::exists(theirs));
    }
}
