// Another mouse is another description: five buttons, three lighting modes, its own product ids.
// varloctl's commands, the store, the reports and the virtual mouse take all of it from there.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

#include "cli/CommandLine.h"
#include "device/ReportFrame.h"
#include "emulator/VirtualMouse.h"
#include "model/MouseModel.h"
#include "support/TempFolder.h"
#include "support/Utf16File.h"

using namespace varlo;

namespace {

// Field order in the button list is the button number, and the third field is the device slot; the
// test expects slot 1 to keep button 2's factory code {10 04 00}. Mode 6 has four colour slots and
// needs two in use, mode 2 has three and needs one, and mode 0 has none.
MouseModel fiveButtonMouse() {
    using P = LightingPayload;
    MouseModel m;
    m.vendorId = 0x1D57;
    m.wiredProductId = 0x0101;
    m.receiverProductId = 0x0102;
    // Device slots 0..4; slot 1 carries button 2 and slot 2 button 1.
    m.buttons = {
        {20, {0x10, 0x01, 0x00}, 0, nullptr}, {21, {0x10, 0x02, 0x00}, 2, nullptr},
        {22, {0x10, 0x04, 0x00}, 1, nullptr}, {42, {0x40, 0x01, 0x00}, 3, nullptr},
        {23, {0x10, 0x10, 0x00}, 4, nullptr},
    };
    m.lightingModes = {
        {2, 101, true, P::ChosenColours, 3, 1, true, false, false},
        {6, 105, true, P::EverySlot, 4, 2, false, false, false},
        {0, 109, true, P::Bare, 0, 0, false, false, false},
    };
    m.reportRates = kReportRates;
    m.sensors = {{0x3335, {0x07, 0x0B, 0x0F, 0x18, 0x31, 0x9F, 0x3B, 0x3B}}};
    return m;
}

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

class MadeUpMouse : public testing::Test {
protected:
    // Every test gets its own data folder, seeded with the English language files before any
    // varloctl call.
    MadeUpMouse() {
        std::filesystem::create_directories(folder / "config");
        for (const char* name : {"Lan_EN.txt", "LanSetting.ini"}) {
            std::filesystem::copy_file(test::sourceResources() / "lang" / name,
                                       folder / "config" / name);
        }
    }

    // One varloctl process: a context of its own (fresh store, fresh virtual mouse).
    Outcome varloctl(std::vector<std::string> arguments,
                     const std::function<void(cli::CliContext&)>& after = {}) {
        // A new context per call gives a fresh store and a fresh virtual mouse. Only the data
        // folder carries state from one call to the next.
        cli::CliContext context(mouse);
        std::ostringstream out;
        std::ostringstream err;
        context.out = &out;
        context.err = &err;
        arguments.insert(arguments.begin(), {"--data-dir", folder.path().string()});
        Outcome run;
        run.status = cli::RunCommandLine(arguments, context);
        // `after` runs while the context still exists, so it can inspect the virtual mouse or copy
        // what it needs out of it.
        if (after) {
            after(context);
        }
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    const MouseModel mouse = fiveButtonMouse();
    test::TempFolder folder;
};

std::vector<std::vector<uint8_t>> sentWith(const VirtualMouse& virtualMouse, uint8_t command) {
    std::vector<std::vector<uint8_t>> sent;
    for (const VirtualTraceEntry& entry : virtualMouse.trace()) {
        // Keeps only reports going to the mouse ('>') whose command byte matches.
        if (entry.direction == '>' && entry.bytes.at(frame::command) == command) {
            sent.push_back(entry.bytes);
        }
    }
    return sent;
}

using Bytes = std::vector<uint8_t>;
// Returns the `length` bytes that follow the frame's payload offset.
Bytes payloadOf(const Bytes& report, size_t length) {
    return {report.begin() + frame::payload,
            report.begin() + static_cast<std::ptrdiff_t>(frame::payload + length)};
}

} // namespace

TEST_F(MadeUpMouse, SetSendsItsButtonsAndLightingAndTheMouseHoldsThemAfterARestart) {
    std::optional<VirtualFirmware> held;
    const Outcome set = varloctl(
        {"--simulate", "set", "button.1=10,08,00", "lighting.mode=6", "lighting.color.3=123456"},
        [&](cli::CliContext& context) {
            // An ASSERT inside the lambda only leaves the lambda; the ASSERT_TRUE(held) after the
            // call is what stops the test.
            ASSERT_NE(context.virtualMouse, nullptr);
            VirtualMouse& virtualMouse = *context.virtualMouse;
            EXPECT_TRUE(virtualMouse.protocolErrors().empty());
            // Its own product ids, found and talked to.
            for (const HidInterfaceInfo& info : virtualMouse.enumerate()) {
                EXPECT_EQ(info.vendor, 0x1D57);
                EXPECT_TRUE(info.product == 0x0101 || info.product == 0x0102);
            }
            // Button 2 lives in device slot 2; no slot past the fifth.
            const auto buttons = sentWith(virtualMouse, CMD_BUTTON);
            ASSERT_EQ(buttons.size(), 1U);
            // Button 1 lives in device slot 2 in this model, so the payload is slot 2 followed by
            // the three code bytes set.
            EXPECT_EQ(payloadOf(buttons[0], 4), (Bytes{2, 0x10, 0x08, 0x00}));
            // Flow with four colours: slot 3's colour is the new one.
            const auto lighting = sentWith(virtualMouse, CMD_LIGHTING);
            ASSERT_EQ(lighting.size(), 1U);
            EXPECT_EQ(lighting[0][frame::length], 14);
            // Mode 6, then four three-byte colours, slot 3 holding 12 34 56 from the command.
            EXPECT_EQ(payloadOf(lighting[0], 15),
                      (Bytes{6, 0x22, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x12,
                             0x34, 0x56, 0x00}));
            // The firmware is copied out because the virtual mouse goes away with its context.
            held = virtualMouse.firmware(MouseUnit::Wired);
        });
    ASSERT_EQ(set.status, 0) << set.err;
    ASSERT_TRUE(held);
    // The factory codes come from the description too; slots past the fifth are never set.
    EXPECT_EQ(held->buttons[1], (std::array<uint8_t, 3>{0x10, 0x04, 0x00}));
    EXPECT_EQ(held->buttons[2], (std::array<uint8_t, 3>{0x10, 0x08, 0x00}));
    EXPECT_EQ(held->buttons[3], (std::array<uint8_t, 3>{0x40, 0x01, 0x00}));
    // Slots from 5 on must stay zero, since the model has only five buttons.
    for (size_t slot = 5; slot < held->buttons.size(); ++slot) {
        EXPECT_EQ(held->buttons[slot], (std::array<uint8_t, 3>{})) << slot;
    }

    // A second process reads the file: the new profile had the mouse's five buttons, the set one
    // changed, the rest of the stored record empty.
    const Outcome show = varloctl({"profile", "show"});
    ASSERT_EQ(show.status, 0) << show.err;
    // Button 0 shows its name from the model, and button 5 is empty because the stored record
    // holds more buttons than the mouse.
    EXPECT_NE(show.out.find("button.0=Left click [10 01 00]"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("[10 08 00]"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("button.5= [00 00 00]"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("lighting1.mode=06 00 00"), std::string::npos) << show.out;

    // And a fresh mouse given everything gets what the first one holds.
    std::optional<VirtualFirmware> again;
    // A new virtual mouse given the whole stored profile must end up holding exactly what the
    // first one did.
    const Outcome apply =
        varloctl({"--simulate", "apply", "--full"}, [&](cli::CliContext& context) {
            again = context.virtualMouse->firmware(MouseUnit::Wired);
        });
    ASSERT_EQ(apply.status, 0) << apply.err;
    ASSERT_TRUE(again);
    EXPECT_EQ(again->buttons, held->buttons);
    EXPECT_EQ(again->lighting, held->lighting);
}

TEST_F(MadeUpMouse, SetRefusesWhatTheMouseDoesNotHave) {
    struct Case {
        std::vector<std::string> assignments;
        int status;
        std::string said;
    };
    // Each case gives the expected exit status and a message that need only appear somewhere in
    // err.
    const std::vector<Case> cases = {
        {{"button.5=10,01,00"}, 1, "button.5=10,01,00: must be 0 to 4"},
        {{"lighting.mode=3"}, 1, "lighting.mode=3: the lighting modes are 0, 2 and 6"},
        {{"lighting.mode=6", "lighting.color.4=FF0000"},
         2,
         "lighting.color.4=FF0000: the lighting mode 6 has colour slots 0 to 3"},
        {{"lighting.mode=2", "lighting.slot.3=1"},
         2,
         "lighting.slot.3=1: the lighting mode 2 has colour slots 0 to 2"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"set"};
        arguments.insert(arguments.end(), c.assignments.begin(), c.assignments.end());
        const Outcome run = varloctl(arguments);
        EXPECT_EQ(run.status, c.status) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // Flow keeps two of its four colours: with slots 2 and 3 cleared, slot 1 cannot go.
    ASSERT_EQ(varloctl({"set", "lighting.mode=6", "lighting.slot.2=0", "lighting.slot.3=0"}).status,
              0);
    // Mode 6 needs two colours and only slots 0 and 1 remain in use, so this set fails and the
    // selected line keeps both.
    const Outcome last = varloctl({"set", "lighting.slot.1=0"});
    EXPECT_EQ(last.status, 1);
    const Outcome shown = varloctl({"profile", "show"});
    EXPECT_NE(shown.out.find("lighting1.mode6.selected=01 01 00 00 01"), std::string::npos)
        << shown.out;
}

// Checks the default model against the record: each device slot is used once and lies below
// buttonCount. Each lighting mode must fit the record's mode and slot counts, and its report must
// fit 24 bytes, counting 2 bytes, then 3 per slot, plus 1 for ChosenColours.
TEST(MouseDescription, TheDefaultMouseNamesItsModesAndFitsTheRecord) {
    const MouseModel& mouse = DefaultMouse();
    EXPECT_EQ(OfferedLightingModesText(mouse), "0 to 7 and 9");
    EXPECT_EQ(OfferedLightingModesText(fiveButtonMouse()), "0, 2 and 6");
    EXPECT_LE(mouse.buttonCount(), BUTTON_COUNT);
    std::vector<bool> slotTaken(static_cast<size_t>(mouse.buttonCount()), false);
    for (const ButtonTraits& button : mouse.buttons) {
        ASSERT_GE(button.deviceSlot, 0);
        ASSERT_LT(button.deviceSlot, mouse.buttonCount());
        // A slot already marked as taken means two buttons share a device slot.
        EXPECT_FALSE(slotTaken[static_cast<size_t>(button.deviceSlot)]) << button.deviceSlot;
        slotTaken[static_cast<size_t>(button.deviceSlot)] = true;
    }
    for (const LightingModeTraits& mode : mouse.lightingModes) {
        EXPECT_LT(mode.mode, LIGHTING_MODE_COUNT);
        EXPECT_LE(mode.colourSlots, LIGHTING_SLOT_COUNT);
        EXPECT_LE(mode.leastColours, mode.colourSlots);
        // The lighting report holds 24 image bytes after its length.
        EXPECT_LE(2 + 3 * mode.colourSlots + (mode.payload == LightingPayload::ChosenColours), 24);
    }
}
