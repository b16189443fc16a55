// One macro: up to 336 four-byte steps plus its repeat settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varlo {

// One step; b0 is the lowest byte (key code, or 3 for a delay).
using MacroAction = uint32_t;

constexpr uint32_t MACRO_ACTION_MAX = 336;
constexpr uint32_t MACRO_COMMAND_MAX = 168;
// The longest wait the mouse makes after one step: its macro command holds the delay in 12 bits.
// A delay step holds 24 bits and keeps them however the macro came in (a library file, an
// import, a read-back): the files round-trip byte for byte. Only what a person makes is held to
// this (the delay editor, recording), and the upload sends at most this.
constexpr uint32_t MACRO_DELAY_MAX = 4095;

constexpr uint8_t actionByte(MacroAction step, int index) {
    return static_cast<uint8_t>((step >> (8 * index)) & 0xFF);
}
constexpr MacroAction makeAction(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return static_cast<MacroAction>(b0) | (static_cast<MacroAction>(b1) << 8) |
           (static_cast<MacroAction>(b2) << 16) | (static_cast<MacroAction>(b3) << 24);
}
// A delay step: b0 = 3, the milliseconds big-endian in b1..b3.
constexpr MacroAction makeDelay(uint32_t milliseconds) {
    return makeAction(3, static_cast<uint8_t>(milliseconds >> 16),
                      static_cast<uint8_t>(milliseconds >> 8), static_cast<uint8_t>(milliseconds));
}
constexpr uint32_t delayOf(MacroAction step) {
    return (static_cast<uint32_t>(actionByte(step, 1)) << 16) |
           (static_cast<uint32_t>(actionByte(step, 2)) << 8) | actionByte(step, 3);
}
// A delay step is one whose code is below 8 (the step list shows it as milliseconds).
constexpr bool isDelayStep(MacroAction step) {
    return actionByte(step, 0) < 8;
}
// A delay the mouse waits less than the step holds (the upload sends at most MACRO_DELAY_MAX).
constexpr bool waitsLessThanStored(MacroAction step) {
    return isDelayStep(step) && delayOf(step) > MACRO_DELAY_MAX;
}

struct MacroKey {
    std::u16string name;
    uint32_t MacroKeyIndex = 0;
    // Steps in use; never above MACRO_ACTION_MAX (loaders clamp it).
    uint32_t MacroActionNum = 0;
    uint8_t MacroKeyLoopType = 2;
    uint8_t MacroKeyLoopNum = 1;
    uint8_t MacroCommandActionNum = 0;

    // Slot i of the 336; an index past the end reads slot 0.
    MacroAction GetAction(uint32_t i) const {
        return i < steps_.size() ? steps_[i] : i < MACRO_ACTION_MAX ? 0 : GetAction(0);
    }
    // Any of the 336 slots, also one beyond the steps in use (the files keep them all).
    bool SetAction(uint32_t i, MacroAction value);
    bool InsertAction(uint32_t i, MacroAction value);
    bool DeleteAction(uint32_t i);
    // The first MacroActionNum slots.
    std::vector<MacroAction> StepsInUse() const;
    // Slots from 0 up to the last one that is not 0; every later slot is 0.
    const std::vector<MacroAction>& StoredSlots() const { return steps_; }
    // Replaces every slot: `slots` is slot 0 on, the slots after it are 0.
    void SetSlots(std::vector<MacroAction> slots);
    // Back to a new macro: no steps, repeat mode 2 once, every slot 0.
    void Clear();
    // A button's copy of a library macro: name, identifier, repeat settings and the steps in
    // use; the command count follows those steps.
    void CopyFrom(const MacroKey& source);

    bool operator==(const MacroKey&) const = default;

private:
    void trim();

    // A library holds tens of thousands of macros of a few dozen steps: only the slots up to the
    // last one that is not 0 take memory, so two macros with the same slots compare equal.
    std::vector<MacroAction> steps_;
};

} // namespace varlo
