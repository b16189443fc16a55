/*
 * Turns a macro's steps into the commands the mouse plays and notes what became of each step. play
 * walks the steps in use once: it opens a command for each playable non-delay step and adds each
 * delay after it to that command's wait. PlaybackOf then pairs key steps with pairKeys, looking
 * only at the steps play marked as commands, while PartnerStep pairs over every step. KeyPlays
 * builds its table once, on first call. Each walk over steps goes through stepsInUse.
 */
#include "macros/MacroPlayback.h"

#include <algorithm>
#include <array>

#include "macros/KeyTables.h"

namespace varlo {

namespace {

// Caps the stored count at MACRO_ACTION_MAX, so a larger count read from a file never indexes past
// the slots.
uint32_t stepsInUse(const MacroKey& macro) {
    return std::min(macro.MacroActionNum, MACRO_ACTION_MAX);
}

// A press or a release; movement and wheel steps are single events and never pair.
bool isKeyHalf(MacroAction step) {
    return !isDelayStep(step) && !isMovementCode(actionByte(step, 0));
}

// Presses matched with releases of the same key, innermost first, over the steps `counted`
// accepts. `partner[i]` is the other half or -1.
template <typename Counted> std::vector<int> pairKeys(const MacroKey& macro, Counted counted) {
    const uint32_t n = stepsInUse(macro);
    std::vector<int> partner(n, -1);
    // Keeps one stack of pending presses per code, and a release pops the most recent one. So
    // press A (0), press A (1), release A (2), release A (3) pairs 2 with 1 and 3 with 0. A
    // release whose stack is empty stays -1.
    std::array<std::vector<uint32_t>, 256> held;
    for (uint32_t i = 0; i < n; ++i) {
        const MacroAction step = macro.GetAction(i);
        if (!isKeyHalf(step) || !counted(i)) {
            continue;
        }
        std::vector<uint32_t>& presses = held[actionByte(step, 0)];
        if (!isReleaseStep(step)) {
            presses.push_back(i);
        } else if (!presses.empty()) {
            partner[i] = static_cast<int>(presses.back());
            partner[presses.back()] = static_cast<int>(i);
            presses.pop_back();
        }
    }
    return partner;
}

} // namespace

bool KeyPlays(uint8_t code) {
    // Built once, on first call. Codes 0 to 7 stay false, so delay codes never count as playable.
    static const std::array<bool, 256> plays = [] {
        std::array<bool, 256> table{};
        for (int c = 8; c < 256; ++c) {
            const auto key = static_cast<uint8_t>(c);
            table[key] = deviceKeyCode(key) != 0 && keyName(key) != u"Undefined";
        }
        return table;
    }();
    return plays[code];
}

uint8_t CommandCountOf(const MacroKey& macro) {
    // Every non-delay step counts, whether or not the mouse plays its key; the sum is then capped
    // at MACRO_COMMAND_MAX.
    uint32_t count = 0;
    for (uint32_t i = 0; i < stepsInUse(macro); ++i) {
        count += isDelayStep(macro.GetAction(i)) ? 0 : 1;
    }
    return static_cast<uint8_t>(std::min(count, MACRO_COMMAND_MAX));
}

bool MacroPlayback::anyUnmatched() const {
    return std::any_of(steps.begin(), steps.end(),
                       [](const StepNote& note) { return note.pairing != StepPairing::None; });
}

namespace {
// The commands the mouse plays, and with `notes` (one per step in use) what becomes of each step.
std::vector<PlayedCommand> play(const MacroKey& macro, std::vector<StepNote>* notes) {
    std::vector<PlayedCommand> commands;
    const uint32_t n = stepsInUse(macro);
    if (notes != nullptr) {
        notes->assign(n, StepNote{});
    }
    auto note = [notes](uint32_t i, StepPlay play) {
        if (notes != nullptr) {
            (*notes)[i].play = play;
        }
    };
    bool cutOff = false; // a step came after the 168th command: nothing more is played
    // lastDelayOfRun is the latest delay added to the current command's wait, and delaysInRun
    // counts those delays.
    int lastDelayOfRun = -1;
    uint32_t delaysInRun = 0;
    // Writes the summed wait onto the run's last delay only when two or more delays fed it. For
    // command, 30, 20, the command waits 50 and the 20 step gets runWait 50. lastDelayOfRun is set
    // only once a command exists, so commands.back() is valid here.
    auto closeRun = [&] {
        if (notes != nullptr && lastDelayOfRun >= 0 && delaysInRun > 1) {
            (*notes)[static_cast<size_t>(lastDelayOfRun)].runWait = commands.back().wait;
        }
        lastDelayOfRun = -1;
        delaysInRun = 0;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const MacroAction step = macro.GetAction(i);
        if (isDelayStep(step)) {
            if (cutOff) {
                note(i, StepPlay::PastLimit);
            } else if (commands.empty()) {
                note(i, StepPlay::BeforeFirst);
            } else {
                note(i, StepPlay::Wait);
                commands.back().wait += delayOf(step);
                lastDelayOfRun = static_cast<int>(i);
                ++delaysInRun;
            }
            continue;
        }
        // The limit check comes before KeyPlays, so an unplayable key after the 168th command is
        // noted PastLimit. The run is closed once, at the first cut step; after that no delay
        // joins any command.
        if (cutOff || commands.size() >= MACRO_COMMAND_MAX) {
            if (!cutOff) {
                closeRun();
            }
            cutOff = true;
            note(i, StepPlay::PastLimit);
            continue;
        }
        if (!KeyPlays(actionByte(step, 0))) {
            // The delays after it keep counting for the command before it: the mouse goes on
            // waiting.
            note(i, StepPlay::NoDeviceCode);
            continue;
        }
        // A new command ends the previous run of delays.
        closeRun();
        note(i, StepPlay::Command);
        commands.push_back({i, 0});
    }
    // Closes the trailing run; after a cut it was already closed.
    if (!cutOff) {
        closeRun();
    }
    return commands;
}
} // namespace

std::vector<PlayedCommand> PlayedCommands(const MacroKey& macro) {
    return play(macro, nullptr);
}

MacroPlayback PlaybackOf(const MacroKey& macro) {
    MacroPlayback playback;
    playback.commands = play(macro, &playback.steps);
    const uint32_t n = stepsInUse(macro);
    // Pairing looks only at steps played as commands, so a press whose release lies past the limit
    // is marked NeverReleased.
    const std::vector<int> partner =
        pairKeys(macro, [&](uint32_t i) { return playback.steps[i].play == StepPlay::Command; });
    for (uint32_t i = 0; i < n; ++i) {
        if (playback.steps[i].play == StepPlay::Command && isKeyHalf(macro.GetAction(i)) &&
            partner[i] < 0) {
            playback.steps[i].pairing = isReleaseStep(macro.GetAction(i))
                                            ? StepPairing::NeverPressed
                                            : StepPairing::NeverReleased;
        }
    }
    return playback;
}

// Unlike PlaybackOf, this pairs over every step, played or not. An index at or beyond the steps in
// use gives -1.
int PartnerStep(const MacroKey& macro, uint32_t index) {
    if (index >= stepsInUse(macro)) {
        return -1;
    }
    return pairKeys(macro, [](uint32_t) { return true; })[index];
}

} // namespace varlo
