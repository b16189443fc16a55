#include "macros/MacroPlayback.h"

#include <algorithm>
#include <array>

#include "macros/KeyTables.h"

namespace varlo {

namespace {

uint32_t stepsInUse(const MacroKey& macro) {
    return std::min(macro.MacroActionNum, MACRO_ACTION_MAX);
}

bool isKeyHalf(MacroAction step) {
    return !isDelayStep(step) && !isMovementCode(actionByte(step, 0));
}

// Presses matched with releases of the same key, innermost first, over the steps `counted`
// accepts. `partner[i]` is the other half or -1.
template <typename Counted> std::vector<int> pairKeys(const MacroKey& macro, Counted counted) {
    const uint32_t n = stepsInUse(macro);
    std::vector<int> partner(n, -1);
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
    return code >= 8 && deviceKeyCode(code) != 0 && keyName(code) != u"Undefined";
}

uint8_t CommandCountOf(const MacroKey& macro) {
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

MacroPlayback PlaybackOf(const MacroKey& macro) {
    MacroPlayback playback;
    const uint32_t n = stepsInUse(macro);
    playback.steps.resize(n);
    bool cutOff = false; // a step came after the 168th command: nothing more is played
    int lastDelayOfRun = -1;
    uint32_t delaysInRun = 0;
    auto closeRun = [&] {
        if (lastDelayOfRun >= 0 && delaysInRun > 1) {
            playback.steps[static_cast<size_t>(lastDelayOfRun)].runWait =
                playback.commands.back().wait;
        }
        lastDelayOfRun = -1;
        delaysInRun = 0;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const MacroAction step = macro.GetAction(i);
        StepNote& note = playback.steps[i];
        if (isDelayStep(step)) {
            if (cutOff) {
                note.play = StepPlay::PastLimit;
            } else if (playback.commands.empty()) {
                note.play = StepPlay::BeforeFirst;
            } else {
                note.play = StepPlay::Wait;
                playback.commands.back().wait += delayOf(step);
                lastDelayOfRun = static_cast<int>(i);
                ++delaysInRun;
            }
            continue;
        }
        if (cutOff || playback.commands.size() >= MACRO_COMMAND_MAX) {
            if (!cutOff) {
                closeRun();
            }
            cutOff = true;
            note.play = StepPlay::PastLimit;
            continue;
        }
        if (!KeyPlays(actionByte(step, 0))) {
            // The delays after it keep counting for the command before it: the mouse goes on
            // waiting.
            note.play = StepPlay::NoDeviceCode;
            continue;
        }
        closeRun();
        note.play = StepPlay::Command;
        playback.commands.push_back({i, 0});
    }
    if (!cutOff) {
        closeRun();
    }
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

int PartnerStep(const MacroKey& macro, uint32_t index) {
    if (index >= stepsInUse(macro)) {
        return -1;
    }
    return pairKeys(macro, [](uint32_t) { return true; })[index];
}

} // namespace varlo
