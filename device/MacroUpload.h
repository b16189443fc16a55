// Macros on the mouse: slot numbers for the macros the active profile's buttons play, their
// encoding into device commands, and the chunk reports that carry them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/DeviceImage.h"
#include "device/ReportFrame.h"
#include "macros/MacroLibrary.h"
#include "macros/MacroPlayback.h"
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

// Gives the active profile's macro buttons their slots and codes; copies the library macros in
// when `refreshCopies`. A button whose macro the library no longer has plays its own copy; one
// with no steps left becomes texts::Disabled with no function, and `notices` says so.
void ResolveMacroSlots(ProfileRecord& profile, const MacroLibrary& library, MacroSlotTable& slots,
                       bool refreshCopies, const TextTable& texts,
                       std::vector<std::string>* notices = nullptr);
// The same before the library is loaded: a button's identifier stands for the library's macro
// and the button's copy (which followed the library when its file was written) plays.
void ResolveMacroSlotsFromCopies(ProfileRecord& profile, MacroSlotTable& slots,
                                 const TextTable& texts,
                                 std::vector<std::string>* notices = nullptr);

// The three bytes of one played command: its step's device code and kind, and its wait (at
// most MACRO_DELAY_MAX: the mouse holds 12 bits).
std::array<uint8_t, 3> EncodeMacroCommand(const MacroKey& macro, const PlayedCommand& command);
// The staging buffer of one macro: 0x09, 0x90, slot, the number of commands the mouse plays
// (PlaybackOf), then the commands. The count follows the steps, whatever the copy's own count.
void BuildMacroStaging(const MacroKey& macro, int slot, ImageBytes& staging);
// The chunk reports of a staged macro (sequence bytes left for the sender).
std::vector<Report> MacroChunkReports(const ImageBytes& staging, int slot);

} // namespace varlo
