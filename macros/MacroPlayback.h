// What the mouse plays of a macro's steps. One rule for the upload, the step list and varloctl:
// every step whose code is below 8 is a delay; each played key, button, movement or wheel step
// is one command that waits, after it, the delays that follow it (all of them, up to the next
// command); a delay before the first command, a key the mouse has no code for, and everything
// after the 168th command are not played.
#pragma once

#include <cstdint>
#include <vector>

#include "macros/MacroKey.h"

namespace varlo {

enum class StepPlay : uint8_t {
    Command,      // a command of its own
    Wait,         // a delay waited after the command before it
    BeforeFirst,  // a delay before the first command: nothing to wait after
    NoDeviceCode, // a key the mouse has no code for (F13..F24, the generic Shift, ...)
    PastLimit,    // after the 168th command
};

// Whether a played key step has its other half among the played steps.
enum class StepPairing : uint8_t {
    None,          // not a played key or button step, or one with its partner
    NeverReleased, // pressed and not released before the macro ends: the key stays down
    NeverPressed,  // released without a press before it
};

struct PlayedCommand {
    uint32_t step = 0; // the step it plays
    uint32_t wait = 0; // the delays after it, in ms, as listed (the mouse waits at most 4095)
};

struct StepNote {
    StepPlay play = StepPlay::Command;
    StepPairing pairing = StepPairing::None;
    // For the last delay of a run after a command: the whole run's wait when the run holds more
    // than one delay (0 otherwise).
    uint32_t runWait = 0;
};

struct MacroPlayback {
    std::vector<PlayedCommand> commands; // at most MACRO_COMMAND_MAX
    std::vector<StepNote> steps;         // one per step in use
    bool anyUnmatched() const;
};

MacroPlayback PlaybackOf(const MacroKey& macro);
// The commands alone (the upload's part of PlaybackOf).
std::vector<PlayedCommand> PlayedCommands(const MacroKey& macro);

// A key, mouse button, movement or wheel code the mouse plays as what the list names it: a
// device code, and a name ("Undefined" would play a key the list does not show).
bool KeyPlays(uint8_t code);
// Movements and the wheel: events of their own, not halves of a press and release.
constexpr bool isMovementCode(uint8_t code) {
    return code >= 0xE5 && code <= 0xE7;
}
constexpr bool isReleaseStep(MacroAction step) {
    return (actionByte(step, 1) & 0x80) != 0;
}

// The command count files store: the non-delay steps in use, at most MACRO_COMMAND_MAX.
uint8_t CommandCountOf(const MacroKey& macro);

// The step that pairs with a key step: the release of a press, the press of a release (the same
// key, nested presses matched innermost first), or -1.
int PartnerStep(const MacroKey& macro, uint32_t index);

} // namespace varlo
