/*
 * Turns a profile's macro buttons into device slots and encodes each macro for upload.
 * resolveSlots keys each macro by where it comes from, gives each distinct key the next slot
 * through MacroSlotTable, and rewrites the button's function code. The two public resolvers differ
 * only in whether a library is passed. BuildMacroStaging lays a macro out as a 4-byte header
 * followed by 3-byte commands from EncodeMacroCommand, and MacroChunkReports cuts that staging
 * into chunk reports.
 */
#include "device/MacroUpload.h"

#include <algorithm>

#include "common/Utf16.h"
#include "macros/KeyTables.h"
#include "settings/TextNames.h"

namespace varlo {

// The 4 header bytes plus 3 bytes for each of up to MACRO_COMMAND_MAX commands must lie within the
// bytes a slot is compared by.
static_assert(4 + 3 * MACRO_COMMAND_MAX <= MACRO_STAGING_COMPARED);

int32_t MacroSlotTable::slotOf(const MacroItemLocation& item) const {
    for (size_t i = 0; i < count_; ++i) {
        if (entries_[i].first == item) {
            return entries_[i].second;
        }
    }
    return -1;
}

void MacroSlotTable::assign(const MacroItemLocation& item, int32_t slot) {
    // assign does nothing once entries_ is full.
    if (count_ < entries_.size()) {
        entries_[count_++] = {item, slot};
    }
}

namespace {

// Without a library (not loaded yet) a button's identifier stands for its macro and its copy
// plays: the slots come out as the library's would for copies that follow it.
void resolveSlots(ProfileRecord& profile, const MacroLibrary* library, MacroSlotTable& slots,
                  bool refreshCopies, const TextTable& texts, std::vector<std::string>* notices) {
    slots.reset();
    // Slot numbers start at 1 and are handed out in button order, one per distinct key. If buttons
    // 0 and 2 play library macro 7 and button 1 plays a copy the library no longer has, they get
    // slots 1, 2 and 1.
    int32_t nextSlot = 1;
    for (size_t index = 0; index < profile.buttons.size(); ++index) {
        ButtonAssignment& button = profile.buttons[index];
        if (button.code.kind != function_kind::Macro) {
            continue;
        }
        const bool named = button.macroIndex != 0;
        const MacroItemLocation found = !named || library == nullptr
                                            ? MacroItemLocation::none()
                                            : FindMacroByIndex(*library, button.macroIndex);
        const MacroItem* item = library == nullptr ? nullptr : library->ItemAt(found);
        const bool stands = library == nullptr && named;
        // A button is disabled only when no library item was found, its identifier cannot stand in
        // for one, and its own copy has no steps.
        if (item == nullptr && !stands && button.macro.MacroActionNum == 0) {
            // Nothing left to play: said, never silent.
            if (notices != nullptr) {
                notices->push_back("button." + std::to_string(index) + " played macro " +
                                   std::to_string(button.macroIndex) +
                                   ", which the library no longer has and of which the profile "
                                   "keeps no steps; it is now \"" +
                                   toUtf8(texts[texts::Disabled]) + "\"");
            }
            button.label = texts[texts::Disabled];
            button.code = {0, 0, 0};
            continue;
        }
        // A macro the library no longer has plays the button's own copy in a slot of its own.
        const MacroItemLocation key =
            item != nullptr ? found
            : stands        ? MacroItemLocation{-3, button.macroIndex, 0, 0}
                            : MacroItemLocation{-2, static_cast<int32_t>(index), 0, 0};
        int32_t slot = slots.slotOf(key);
        if (slot < 0) {
            slot = nextSlot++;
            slots.assign(key, slot);
        }
        // Without a library item, the loop settings are read back from the button's current code,
        // so they survive resolving again.
        uint8_t loopType = static_cast<uint8_t>(button.code.param1 >> 4);
        uint8_t loopNum = button.code.param2;
        if (item != nullptr) {
            const MacroKey& source = *item->macro;
            if (refreshCopies) {
                button.macro.CopyFrom(source);
            }
            loopType = source.MacroKeyLoopType;
            loopNum = source.MacroKeyLoopNum;
        }
        button.code.kind = function_kind::Macro;
        // Slot 3 with loop type 2 and loop count 5 gives param1 0x23 and param2 5, and any other
        // loop type stores 0 in param2.
        button.code.param1 = static_cast<uint8_t>((slot & 0x0F) | (loopType << 4));
        button.code.param2 = loopType == 2 ? loopNum : 0;
    }
}

} // namespace

void ResolveMacroSlots(ProfileRecord& profile, const MacroLibrary& library, MacroSlotTable& slots,
                       bool refreshCopies, const TextTable& texts,
                       std::vector<std::string>* notices) {
    resolveSlots(profile, &library, slots, refreshCopies, texts, notices);
}

void ResolveMacroSlotsFromCopies(ProfileRecord& profile, MacroSlotTable& slots,
                                 const TextTable& texts, std::vector<std::string>* notices) {
    resolveSlots(profile, nullptr, slots, false, texts, notices);
}

std::array<uint8_t, 3> EncodeMacroCommand(const MacroKey& macro, const PlayedCommand& command) {
    const MacroAction step = macro.GetAction(command.step);
    const uint32_t wait = std::min(command.wait, MACRO_DELAY_MAX);
    const uint8_t code = deviceKeyCode(actionByte(step, 0));
    uint8_t type = 0;
    uint8_t value = code;
    // The device code picks the type. Codes up to 0x90 are type 3 and carry the code itself. 0x91
    // to 0xE7 (type 2) and 0xF0 to 0xF4 (type 1) carry one bit chosen by the code's low three
    // bits. 0xF5 to 0xF7 become types 4 to 6 carrying step byte 3, and any other code keeps type 0
    // and itself.
    if (code <= 0x90) {
        type = 3;
    } else if (code <= 0xE7) {
        type = 2;
        value = static_cast<uint8_t>(1U << (code & 7));
    } else if (code >= 0xF0 && code <= 0xF4) {
        type = 1;
        value = static_cast<uint8_t>(1U << (code & 7));
    } else if (code >= 0xF5 && code <= 0xF7) {
        type = static_cast<uint8_t>(4 + (code - 0xF5));
        value = actionByte(step, 3);
    }
    // A wait of 300 (0x12C) with code 0xE1 gives byte 0 as 0x21 plus the top bit of step byte 1,
    // byte 1 as 0x2C, and value 0x02.
    return {static_cast<uint8_t>((actionByte(step, 1) & 0x80) | (type << 4) | (wait >> 8)),
            static_cast<uint8_t>(wait & 0xFF), value};
}

void BuildMacroStaging(const MacroKey& macro, int slot, ImageBytes& staging) {
    // The buffer is zeroed first so every byte past the last command is zero.
    staging.fill(0);
    const std::vector<PlayedCommand> commands = PlayedCommands(macro);
    staging[0] = 0x09;
    staging[1] = 0x90;
    staging[2] = static_cast<uint8_t>(slot & 0x0F);
    staging[3] = static_cast<uint8_t>(commands.size());
    size_t at = 4;
    for (const PlayedCommand& command : commands) {
        const std::array<uint8_t, 3> bytes = EncodeMacroCommand(macro, command);
        std::copy(bytes.begin(), bytes.end(), staging.begin() + static_cast<std::ptrdiff_t>(at));
        at += 3;
    }
}

std::vector<Report> MacroChunkReports(const ImageBytes& staging, int slot) {
    // Each command takes 3 bytes, and the chunk count rounds up. Exactly chunk::dataSize bytes
    // make one chunk, one byte more makes two, and a macro with no commands still gets one chunk.
    const size_t total = 3 * static_cast<size_t>(staging[3]);
    size_t count = total / chunk::dataSize + (total % chunk::dataSize != 0 ? 1 : 0);
    count = std::max<size_t>(count, 1);
    std::vector<Report> reports;
    reports.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t remaining = total > chunk::dataSize * k ? total - chunk::dataSize * k : 0;
        Report report = makeFrame(
            CMD_MACRO_CHUNK, static_cast<uint8_t>((k << 4) | (count & 0x0F)),
            static_cast<uint8_t>(remaining > chunk::dataSize ? 26 : remaining + 1), nullptr, 0);
        report[chunk::slot] = static_cast<uint8_t>(slot & 0x0F);
        const size_t from = 4 + chunk::dataSize * k;
        // A full chunk::dataSize bytes are copied every time, so the last chunk also carries what
        // follows the commands in staging.
        std::copy_n(staging.begin() + static_cast<std::ptrdiff_t>(from), chunk::dataSize,
                    report.begin() + static_cast<std::ptrdiff_t>(chunk::data));
        reports.push_back(report);
    }
    return reports;
}

} // namespace varlo
