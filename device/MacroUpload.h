// Macros on the mouse: slot numbers for the macros the active profile's buttons play, their
// encoding into device commands, and the chunk reports that carry them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "device/DeviceImage.h"
#include "device/ReportFrame.h"
#include "macros/MacroLibrary.h"
#include "settings/ProfileRecord.h"
#include "settings/TextTable.h"

namespace varlo {

constexpr int MACRO_SLOT_IMAGES = 16;
constexpr size_t MACRO_STAGING_COMPARED = 512;

// The slots given out by one resolution: library item -> device slot (at most one per button).
class MacroSlotTable {
public:
    void reset() { count_ = 0; }
    // -1 when the item has no slot yet.
    int32_t slotOf(const MacroItemLocation& item) const;
    void assign(const MacroItemLocation& item, int32_t slot);

private:
    std::array<std::pair<MacroItemLocation, int32_t>, BUTTON_COUNT> entries_{};
    size_t count_ = 0;
};

// Finds a macro (not a folder) by identifier: top level, then every level-1 list, then every
// level-2 list, each up to its first free slot. Stage -1 when none.
MacroItemLocation FindMacroByIndex(const MacroLibrary& library, int32_t macroKeyIndex);

// Gives the active profile's macro buttons their slots and codes (text 34 and no function for a
// macro the library no longer has); copies the library macros in when `refreshCopies`.
void ResolveMacroSlots(ProfileRecord& profile, const MacroLibrary& library, MacroSlotTable& slots,
                       bool refreshCopies, const TextTable& texts);

// The device command of step `index`: false for a delay step (which makes no command).
bool EncodeMacroCommand(const MacroKey& macro, uint32_t index, std::array<uint8_t, 3>& command);
// The staging buffer of one macro: 0x09, 0x90, slot, command count, then the commands.
void BuildMacroStaging(const MacroKey& macro, int slot, ImageBytes& staging);
// The chunk reports of a staged macro (sequence bytes left for the sender).
std::vector<Report> MacroChunkReports(const ImageBytes& staging, int slot);

} // namespace varlo
