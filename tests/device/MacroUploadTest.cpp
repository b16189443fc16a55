#include <gtest/gtest.h>

#include "device/MacroUpload.h"

using namespace varlo;

namespace {
MacroKey macroOf(std::initializer_list<MacroAction> steps, uint8_t commands) {
    MacroKey macro;
    uint32_t i = 0;
    for (MacroAction step : steps) {
        macro.InsertAction(i++, step);
    }
    macro.MacroCommandActionNum = commands;
    return macro;
}
std::vector<uint8_t> commands(const MacroKey& macro) {
    ImageBytes staging{};
    BuildMacroStaging(macro, 1, staging);
    return {staging.begin() + 4, staging.begin() + 4 + 3 * macro.MacroCommandActionNum};
}
} // namespace

TEST(MacroUpload, EncodesStepsIntoDeviceCommands) {
    EXPECT_EQ(commands(macroOf(
                  {makeAction(0x41, 0, 0, 0), makeDelay(50), makeAction(0x41, 0x80, 0, 0)}, 2)),
              (std::vector<uint8_t>{0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}));
    EXPECT_EQ(commands(macroOf({makeAction(0xE0, 0, 0, 0), makeDelay(5)}, 1)),
              (std::vector<uint8_t>{0x10, 0x05, 0x01}));
    EXPECT_EQ(commands(macroOf({makeAction(0xE5, 0, 0, 0xFD)}, 1)),
              (std::vector<uint8_t>{0x40, 0x00, 0xFD}));
    EXPECT_EQ(commands(macroOf({makeAction(0x41, 0, 0, 0), makeDelay(10000)}, 1)),
              (std::vector<uint8_t>{0x3F, 0xFF, 0x04}));
    EXPECT_EQ(commands(macroOf({makeAction(0xA1, 0, 0, 0)}, 1)), // right Shift: modifier bit 5
              (std::vector<uint8_t>{0x20, 0x00, 0x20}));
    EXPECT_EQ(commands(macroOf({makeAction(0xE7, 0, 0, 0x02)}, 1)),
              (std::vector<uint8_t>{0x60, 0x00, 0x02}));
    EXPECT_EQ(commands(macroOf({makeAction(0x7C, 0x80, 0, 0)}, 1)), // F13: no device code
              (std::vector<uint8_t>{0xB0, 0x00, 0x00}));
}

TEST(MacroUpload, SplitsCommandsIntoChunksOfTwentyFive) {
    MacroKey nine;
    for (uint32_t i = 0; i < 9; ++i) {
        nine.InsertAction(i, makeAction(static_cast<uint8_t>(0x41 + i), 0, 0, 0));
    }
    nine.MacroCommandActionNum = 9;
    ImageBytes staging{};
    BuildMacroStaging(nine, 3, staging);
    auto reports = MacroChunkReports(staging, 3);
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0][5], 0x02);
    EXPECT_EQ(reports[0][6], 26);
    EXPECT_EQ(reports[0][7], 3);
    EXPECT_EQ(reports[0][8], 0x30);
    EXPECT_EQ(reports[1][5], 0x12);
    EXPECT_EQ(reports[1][6], 3);
    EXPECT_EQ(reports[1][8], 0x00); // the last two bytes of command 9 ("I", device code 0x0C)
    EXPECT_EQ(reports[1][9], 0x0C);

    MacroKey empty;
    BuildMacroStaging(empty, 2, staging);
    reports = MacroChunkReports(staging, 2);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0][5], 0x01);
    EXPECT_EQ(reports[0][6], 1);

    MacroKey full;
    for (uint32_t i = 0; i < MACRO_ACTION_MAX; ++i) {
        full.InsertAction(i, makeAction(0x41, 0, 0, 0));
    }
    full.MacroCommandActionNum = 255; // more than the staging compares; never read past it
    BuildMacroStaging(full, 15, staging);
    reports = MacroChunkReports(staging, 15);
    EXPECT_EQ(reports.size(), 31U);
    EXPECT_EQ(reports.back()[5], static_cast<uint8_t>((30 << 4) | (31 & 0x0F)));
}

TEST(MacroUpload, ResolvesSlotsInButtonOrderAndDropsMissingMacros) {
    MacroLibrary library;
    MacroItemLocation selection;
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
    for (auto [button, id] : {std::pair{1, 2}, {2, 1}, {4, 2}, {5, 99}, {6, 0}}) {
        p.buttons[static_cast<size_t>(button)].code = {0x90, 0, 0};
        p.buttons[static_cast<size_t>(button)].macroIndex = id;
    }
    MacroSlotTable slots;
    ResolveMacroSlots(p, library, slots, true, texts);
    EXPECT_EQ(p.buttons[1].code, (FunctionCode{0x90, 0x41, 0}));
    EXPECT_EQ(p.buttons[2].code, (FunctionCode{0x90, 0x22, 1}));
    EXPECT_EQ(p.buttons[4].code, (FunctionCode{0x90, 0x41, 0})); // same macro, same slot
    EXPECT_EQ(p.buttons[5].code, (FunctionCode{0, 0, 0}));
    EXPECT_EQ(p.buttons[5].label, u"Disabled");
    EXPECT_EQ(p.buttons[6].code, (FunctionCode{0, 0, 0}));
    EXPECT_EQ(p.buttons[1].macro.name, u"Top");
    EXPECT_EQ(p.buttons[1].macro.MacroActionNum, 1U);
}
