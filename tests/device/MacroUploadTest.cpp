/*
 * Tests how a macro's steps become the 3-byte commands the mouse plays, how the staging buffer
 * holding them is cut into numbered chunk reports, and how buttons that play macros get device
 * slots. BuildMacroStaging fills a fixed ImageBytes with a command count at byte 3 and the
 * commands from byte 4 on. MacroChunkReports then cuts that staging for the same slot.
 * ResolveMacroSlots walks a profile's buttons against a MacroLibrary and rewrites each macro
 * button's function code with its slot, or disables the button.
 */
#include <gtest/gtest.h>

#include "device/MacroUpload.h"

using namespace varlo;

namespace {
// Appends the steps at indices 0, 1, 2 and so on, and sets a stored command count that the later
// test shows the encoder ignores.
MacroKey macroOf(std::initializer_list<MacroAction> steps, uint8_t commands) {
    MacroKey macro;
    uint32_t i = 0;
    for (MacroAction step : steps) {
        macro.InsertAction(i++, step);
    }
    macro.MacroCommandActionNum = commands;
    return macro;
}
// The command bytes as the staging's own count gives them.
std::vector<uint8_t> commands(const MacroKey& macro) {
    ImageBytes staging{};
    BuildMacroStaging(macro, 1, staging);
    // Takes exactly staging[3] commands of three bytes each from offset 4, so a dropped step
    // shortens the result instead of leaving zeros.
    return {staging.begin() + 4, staging.begin() + 4 + 3 * staging[3]};
}
} // namespace

TEST(MacroUpload, EncodesStepsIntoDeviceCommands) {
    // Each command folds in the delay that follows its step. The kind byte here is 0x30, with bit
    // 7 set on release (0xB0). A 12-bit delay fills its low nibble and the second byte (50 =
    // 0x032), and the device code comes last, 0x04 for 0x41.
    EXPECT_EQ(commands(macroOf(
                  {makeAction(0x41, 0, 0, 0), makeDelay(50), makeAction(0x41, 0x80, 0, 0)}, 2)),
              (std::vector<uint8_t>{0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}));
    EXPECT_EQ(commands(macroOf({makeAction(0xE0, 0, 0, 0), makeDelay(5)}, 1)),
              (std::vector<uint8_t>{0x10, 0x05, 0x01}));
    // For codes 0xE5 and 0xE7, the fourth makeAction argument goes out as the third byte, under
    // kinds 0x40 and 0x60.
    EXPECT_EQ(commands(macroOf({makeAction(0xE5, 0, 0, 0xFD)}, 1)),
              (std::vector<uint8_t>{0x40, 0x00, 0xFD}));
    // 10000 ms does not fit 12 bits, so it is capped at 0xFFF, written as 0x3F 0xFF.
    EXPECT_EQ(commands(macroOf({makeAction(0x41, 0, 0, 0), makeDelay(10000)}, 1)),
              (std::vector<uint8_t>{0x3F, 0xFF, 0x04}));
    EXPECT_EQ(commands(macroOf({makeAction(0xA1, 0, 0, 0)}, 1)), // right Shift: modifier bit 5
              (std::vector<uint8_t>{0x20, 0x00, 0x20}));
    EXPECT_EQ(commands(macroOf({makeAction(0xE7, 0, 0, 0x02)}, 1)),
              (std::vector<uint8_t>{0x60, 0x00, 0x02}));
    // F13 has no device code: the mouse would play nothing, or another key. It is not sent.
    EXPECT_EQ(commands(macroOf({makeAction(0x7C, 0x80, 0, 0)}, 1)), (std::vector<uint8_t>{}));
}

TEST(MacroUpload, TheMouseGetsWhatTheListShows) {
    const MacroAction A = makeAction(0x41, 0, 0, 0);
    const MacroAction a = makeAction(0x41, 0x80, 0, 0);
    struct Case {
        const char* name;
        std::vector<MacroAction> steps;
        std::vector<uint8_t> sent;
    };
    // Tracing the first case: 100 + 200 = 300 = 0x12C, which gives 0x31 0x2C. The leading 500 has
    // no command to attach to and is dropped.
    const Case cases[] = {
        {"delays after a command wait together; one before the first is not played",
         {makeDelay(500), A, makeDelay(100), makeDelay(200), a},
         {0x31, 0x2C, 0x04, 0xB0, 0x00, 0x04}},
        {"a run is capped at what the mouse waits",
         {A, makeDelay(3000), makeDelay(3000), a},
         {0x3F, 0xFF, 0x04, 0xB0, 0x00, 0x04}},
        {"codes below 8 are delays: A is released",
         {A, makeAction(0x05, 0, 0, 100), a},
         {0x30, 0x64, 0x04, 0xB0, 0x00, 0x04}},
        {"keys without a device code are left out, their delays kept",
         {A, makeDelay(100), makeAction(0x7C, 0, 0, 0), makeDelay(200),
          makeAction(0x7C, 0x80, 0, 0), a},
         {0x31, 0x2C, 0x04, 0xB0, 0x00, 0x04}},
        {"\"Undefined\" never goes out as keypad Enter, the generic Shift never as nothing",
         {makeAction(0x0E, 0, 0, 0), makeAction(0x10, 0, 0, 0), A, makeAction(0xF0, 0, 0, 0)},
         {0x30, 0x00, 0x04}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacroKey macro;
        for (MacroAction step : c.steps) {
            macro.InsertAction(macro.MacroActionNum, step);
        }
        // Whatever count the copy carries (a profile file stores none), the steps give it.
        for (uint8_t count : {0, 1, 200}) {
            // The counts 0, 1 and 200 must all give the same bytes, so the encoder counts from the
            // steps and not from MacroCommandActionNum.
            macro.MacroCommandActionNum = count;
            EXPECT_EQ(commands(macro), c.sent);
        }
    }
}

TEST(MacroUpload, SplitsCommandsIntoChunksOfTwentyFive) {
    MacroKey nine;
    for (uint32_t i = 0; i < 9; ++i) {
        nine.InsertAction(i, makeAction(static_cast<uint8_t>(0x41 + i), 0, 0, 0));
    }
    nine.MacroCommandActionNum = 9;
    ImageBytes staging{};
    // Nine key-down steps with no delays give 27 command bytes after the count.
    BuildMacroStaging(nine, 3, staging);
    auto reports = MacroChunkReports(staging, 3);
    ASSERT_EQ(reports.size(), 2U);
    // Byte 5 holds the chunk index in its high nibble and the chunk count in its low one: 0x02 for
    // chunk 0 of 2, and 0x12 for chunk 1 of 2.
    EXPECT_EQ(reports[0][5], 0x02);
    EXPECT_EQ(reports[0][6], 26);
    EXPECT_EQ(reports[0][7], 3);
    EXPECT_EQ(reports[0][8], 0x30);
    EXPECT_EQ(reports[1][5], 0x12);
    EXPECT_EQ(reports[1][6], 3);
    EXPECT_EQ(reports[1][8], 0x00); // the last two bytes of command 9 ("I", device code 0x0C)
    EXPECT_EQ(reports[1][9], 0x0C);

    MacroKey empty;
    // Even with no commands, exactly one chunk comes out.
    BuildMacroStaging(empty, 2, staging);
    reports = MacroChunkReports(staging, 2);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0][5], 0x01);
    EXPECT_EQ(reports[0][6], 1);

    MacroKey full;
    for (uint32_t i = 0; i < MACRO_ACTION_MAX; ++i) {
        full.InsertAction(i, makeAction(0x41, 0, 0, 0));
    }
    // MACRO_ACTION_MAX key-down steps are more than the mouse takes, so the staging count stops at
    // MACRO_COMMAND_MAX whatever the stored count says.
    full.MacroCommandActionNum = 255; // not what the steps give: never read past the staging
    BuildMacroStaging(full, 15, staging);
    EXPECT_EQ(staging[3], MACRO_COMMAND_MAX); // the mouse takes 168 commands
    reports = MacroChunkReports(staging, 15);
    EXPECT_EQ(reports.size(), 21U); // 504 bytes
    // Twenty-one chunks overflow the low nibble: 21 & 0x0F = 5, and (20 << 4) | 5 = 0x145, which
    // truncates to 0x45 in a byte.
    EXPECT_EQ(reports.back()[5], static_cast<uint8_t>((20 << 4) | (21 & 0x0F)));
    // 504 command bytes plus one make 505. Twenty full chunks of 25 bytes leave 5 for the last
    // one.
    EXPECT_EQ(reports.back()[6], 505 - 20 * 25);
}

TEST(MacroUpload, ResolvesSlotsInButtonOrderAndDropsMissingMacros) {
    MacroLibrary library;
    MacroItemLocation selection;
    // AddMacroAtSelection moves the selection onto the new item, so Inner lands inside Folder and
    // the ItemAt(selection) calls below reach Top.
    library.AddFolderAtSelection(u"Folder", selection);
    library.AddMacroAtSelection(u"Inner", selection); // id 1, level 1
    selection = MacroItemLocation::none();
    library.AddMacroAtSelection(u"Top", selection); // id 2
    library.ItemAt(selection)->macro->MacroKeyLoopType = 4;
    library.ItemAt(selection)->macro->InsertAction(0, makeAction(0x41, 0, 0, 0));
    TextTable texts;
    texts.set(34, u"Disabled");
    ProfileRecord p;
    ResetProfileToDefaults(p, 0, 0x3335, texts);
    // Buttons 1 and 4 share macro 2. Button 5 names an id the library lacks, and button 6 has id
    // 0.
    for (auto [button, id] : {std::pair{1, 2}, {2, 1}, {4, 2}, {5, 99}, {6, 0}}) {
        p.buttons[static_cast<size_t>(button)].code = {0x90, 0, 0};
        p.buttons[static_cast<size_t>(button)].macroIndex = id;
    }
    MacroSlotTable slots;
    ResolveMacroSlots(p, library, slots, true, texts);
    // Slots are handed out in button order. Button 1 takes the first slot (low nibble 1, third
    // byte 0) and button 2 the second (2 and 1). The 4 in 0x41 is Top's loop type, set above.
    EXPECT_EQ(p.buttons[1].code, (FunctionCode{0x90, 0x41, 0}));
    EXPECT_EQ(p.buttons[2].code, (FunctionCode{0x90, 0x22, 1}));
    EXPECT_EQ(p.buttons[4].code, (FunctionCode{0x90, 0x41, 0})); // same macro, same slot
    // A missing id and id 0 both clear the code and take text 34 as the label.
    EXPECT_EQ(p.buttons[5].code, (FunctionCode{0, 0, 0}));
    EXPECT_EQ(p.buttons[5].label, u"Disabled");
    EXPECT_EQ(p.buttons[6].code, (FunctionCode{0, 0, 0}));
    // The button's stored macro copy is refreshed from the library entry.
    EXPECT_EQ(p.buttons[1].macro.name, u"Top");
    EXPECT_EQ(p.buttons[1].macro.MacroActionNum, 1U);
}

TEST(MacroUpload, AMacroTheLibraryLostPlaysTheButtonsCopyOrIsSaid) {
    MacroLibrary library;
    MacroItemLocation at;
    library.AddMacroAtSelection(u"Kept", at); // id 1
    TextTable texts;
    texts.set(34, u"Disabled");
    ProfileRecord p;
    ResetProfileToDefaults(p, 0, 0x3335, texts);
    p.buttons[2].code = {0x90, 0x41, 0}; // slot 1, repeat mode 4
    p.buttons[2].macroIndex = 7;         // gone from the library
    // This one-step copy is what lets the button keep playing after its library entry is gone.
    p.buttons[2].macro.InsertAction(0, makeAction(0x41, 0, 0, 0));
    p.buttons[3].code = {0x90, 0x21, 3};
    p.buttons[3].macroIndex = 1;
    p.buttons[4].code = {0x90, 0x21, 1};
    p.buttons[4].macroIndex = 8; // gone, and no steps kept
    MacroSlotTable slots;
    std::vector<std::string> notices;
    ResolveMacroSlots(p, library, slots, false, texts, &notices);
    EXPECT_EQ(p.buttons[2].code, (FunctionCode{0x90, 0x41, 0})); // its copy, its repeat mode
    // Button 2's copy keeps slot 1, so macro 1 moves to the second slot while the repeat nibble 2
    // from its old code stays.
    EXPECT_EQ(p.buttons[3].code, (FunctionCode{0x90, 0x22, 1}));
    EXPECT_EQ(p.buttons[4].code, (FunctionCode{0, 0, 0}));
    EXPECT_EQ(p.buttons[4].label, u"Disabled");
    // Only button 4 yields a notice, because button 2 fell back to its copy without one.
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_NE(notices[0].find("button.4 played macro 8"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("\"Disabled\""), std::string::npos) << notices[0];
}
