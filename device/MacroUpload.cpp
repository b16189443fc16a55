#include "device/MacroUpload.h"

#include <algorithm>

#include "macros/KeyTables.h"

namespace varlo {

int32_t MacroSlotTable::slotOf(const MacroItemLocation& item) const {
    for (size_t i = 0; i < count_; ++i) {
        if (entries_[i].first == item) {
            return entries_[i].second;
        }
    }
    return -1;
}

void MacroSlotTable::assign(const MacroItemLocation& item, int32_t slot) {
    if (count_ < entries_.size()) {
        entries_[count_++] = {item, slot};
    }
}

MacroItemLocation FindMacroByIndex(const MacroLibrary& library, int32_t macroKeyIndex) {
    auto matches = [macroKeyIndex](const MacroItem& item) {
        return item.isFolder == 0 && item.macro &&
               item.macro->MacroKeyIndex == static_cast<uint32_t>(macroKeyIndex);
    };
    for (int s0 = 0; s0 < FOLDER_SLOTS && !library.level0(s0).isFree(); ++s0) {
        if (matches(library.level0(s0))) {
            return {0, s0, 0, 0};
        }
    }
    for (int s0 = 0; s0 < FOLDER_SLOTS; ++s0) {
        for (int s1 = 0; s1 < FOLDER_SLOTS && !library.level1(s0, s1).isFree(); ++s1) {
            if (matches(library.level1(s0, s1))) {
                return {1, s0, s1, 0};
            }
        }
    }
    for (int s0 = 0; s0 < FOLDER_SLOTS; ++s0) {
        for (int s1 = 0; s1 < FOLDER_SLOTS; ++s1) {
            for (int s2 = 0; s2 < FOLDER_SLOTS && !library.level2(s0, s1, s2).isFree(); ++s2) {
                if (matches(library.level2(s0, s1, s2))) {
                    return {2, s0, s1, s2};
                }
            }
        }
    }
    return MacroItemLocation::none();
}

void ResolveMacroSlots(ProfileRecord& profile, const MacroLibrary& library, MacroSlotTable& slots,
                       bool refreshCopies, const TextTable& texts) {
    slots.reset();
    int32_t nextSlot = 1;
    for (ButtonAssignment& button : profile.buttons) {
        if (button.code.kind != function_kind::Macro) {
            continue;
        }
        const MacroItemLocation found = button.macroIndex == 0
                                            ? MacroItemLocation::none()
                                            : FindMacroByIndex(library, button.macroIndex);
        const MacroItem* item = library.ItemAt(found);
        if (item == nullptr) {
            button.label = texts[34];
            button.code = {0, 0, 0};
            continue;
        }
        int32_t slot = slots.slotOf(found);
        if (slot < 0) {
            slot = nextSlot++;
            slots.assign(found, slot);
        }
        const MacroKey& source = *item->macro;
        if (refreshCopies) {
            button.macro.CopyFrom(source);
        }
        button.code.kind = function_kind::Macro;
        button.code.param1 = static_cast<uint8_t>((slot & 0x0F) | (source.MacroKeyLoopType << 4));
        button.code.param2 = source.MacroKeyLoopType == 2 ? source.MacroKeyLoopNum : 0;
    }
}

bool EncodeMacroCommand(const MacroKey& macro, uint32_t index, std::array<uint8_t, 3>& command) {
    const MacroAction step = macro.GetAction(index);
    if (actionByte(step, 0) == 3) {
        return false;
    }
    uint32_t delay = 0;
    if (index + 1 < macro.MacroActionNum) {
        const MacroAction next = macro.GetAction(index + 1);
        if (actionByte(next, 0) == 3) {
            delay = std::min<uint32_t>(delayOf(next), MACRO_DELAY_MAX);
        }
    }
    const uint8_t code = deviceKeyCode(actionByte(step, 0));
    uint8_t type = 0;
    uint8_t value = code;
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
    command[0] = static_cast<uint8_t>((actionByte(step, 1) & 0x80) | (type << 4) | (delay >> 8));
    command[1] = static_cast<uint8_t>(delay & 0xFF);
    command[2] = value;
    return true;
}

void BuildMacroStaging(const MacroKey& macro, int slot, ImageBytes& staging) {
    staging.fill(0);
    staging[0] = 0x09;
    staging[1] = 0x90;
    staging[2] = static_cast<uint8_t>(slot & 0x0F);
    staging[3] = macro.MacroCommandActionNum;
    size_t at = 4;
    const uint32_t steps = std::min(macro.MacroActionNum, MACRO_ACTION_MAX);
    for (uint32_t j = 0; j < steps; ++j) {
        std::array<uint8_t, 3> command{};
        if (EncodeMacroCommand(macro, j, command) && at + 3 <= staging.size()) {
            std::copy(command.begin(), command.end(),
                      staging.begin() + static_cast<std::ptrdiff_t>(at));
            at += 3;
        }
    }
}

std::vector<Report> MacroChunkReports(const ImageBytes& staging, int slot) {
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
        std::copy_n(staging.begin() + static_cast<std::ptrdiff_t>(from), chunk::dataSize,
                    report.begin() + static_cast<std::ptrdiff_t>(chunk::data));
        reports.push_back(report);
    }
    return reports;
}

} // namespace varlo
