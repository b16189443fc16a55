/*
 * Carries out the macro manager's step edits on a MacroKey and refuses insertions that would pass
 * the step or command limit. InsertSteps places steps and returns a StepInsertion, which
 * ConfirmInsertion or UndoInsertion later applies at the same first and count. They rely on those
 * steps still being in place. Deleting a step merges the delays it leaves together, and
 * confirmation and deletion recount commands with CommandCountOf. The text helpers share
 * LeadingNumber to turn editor input into delay and movement steps.
 */
#include "macros/MacroStepEdit.h"

#include <algorithm>

#include "macros/MacroPlayback.h"

namespace varlo {

namespace {

bool roomFor(const MacroKey& macro, uint32_t steps) {
    return macro.MacroActionNum + steps <= MACRO_ACTION_MAX;
}

bool isMovement(InsertKind kind) {
    return kind >= InsertKind::MoveLeft && kind <= InsertKind::MoveDown;
}

} // namespace

StepInsertion InsertSteps(MacroKey& macro, InsertKind kind, int position) {
    StepInsertion result;
    // An out-of-range position is clamped: -3 becomes 0, and a position past the end appends.
    const int p = std::clamp(position, 0, static_cast<int>(macro.MacroActionNum));
    result.first = p;
    const auto at = static_cast<uint32_t>(p);
    switch (kind) {
    case InsertKind::LeftClick:
    case InsertKind::RightClick:
    case InsertKind::MiddleClick:
    case InsertKind::Key: {
        // A press and a release need two commands and three slots, with the 50 ms delay between
        // them.
        if (macro.MacroCommandActionNum + 2U > MACRO_COMMAND_MAX || !roomFor(macro, 3)) {
            result.refused = true;
            return result;
        }
        // A key gets code 0x41 until its editor confirms; clicks use 0xE0 plus the kind, from 0xE0
        // to 0xE2.
        const uint8_t code =
            kind == InsertKind::Key ? 0x41 : static_cast<uint8_t>(0xE0 + static_cast<int>(kind));
        macro.InsertAction(at, makeAction(code, 0x00, 0, 0));
        macro.InsertAction(at + 1, makeDelay(50));
        macro.InsertAction(at + 2, makeAction(code, 0x80, 0, 0));
        result.count = 3;
        result.selectAfter = p + 2;
        // Clicks are final and are recounted now; a key is counted at ConfirmInsertion.
        if (kind == InsertKind::Key) {
            result.edited = p;
        } else {
            macro.MacroCommandActionNum = CommandCountOf(macro);
        }
        return result;
    }
    case InsertKind::Delay:
        // Two delays side by side would be one wait: the neighbouring delay is edited instead.
        if (p > 0 && isDelayStep(macro.GetAction(at - 1))) {
            result.edited = p - 1;
            result.selectAfter = p - 1;
            return result;
        }
        if (at < macro.MacroActionNum && isDelayStep(macro.GetAction(at))) {
            result.edited = p;
            result.selectAfter = p;
            return result;
        }
        if (!roomFor(macro, 1)) {
            result.refused = true;
            return result;
        }
        macro.InsertAction(at, makeDelay(100));
        result.count = 1;
        result.edited = p;
        result.selectAfter = p;
        return result;
    default:
        break;
    }
    // Only kinds 5..8 get past this check. A movement starts at one unit, 0xFF (-1) for left and
    // up, and is counted when confirmed.
    if (!isMovement(kind) || macro.MacroCommandActionNum + 1U > MACRO_COMMAND_MAX ||
        !roomFor(macro, 1)) {
        result.refused = true;
        return result;
    }
    const bool horizontal = kind == InsertKind::MoveLeft || kind == InsertKind::MoveRight;
    const bool negative = kind == InsertKind::MoveLeft || kind == InsertKind::MoveUp;
    macro.InsertAction(at, makeAction(horizontal ? 0xE5 : 0xE6, 0, 0, negative ? 0xFF : 0x01));
    result.count = 1;
    result.edited = p;
    result.selectAfter = p;
    return result;
}

void ConfirmInsertion(MacroKey& macro, InsertKind kind, const StepInsertion& inserted,
                      uint8_t key) {
    if (inserted.refused || inserted.count == 0) {
        return;
    }
    const auto at = static_cast<uint32_t>(inserted.first);
    // Keeps the 50 ms delay at at + 1 and writes the chosen code over both halves.
    if (kind == InsertKind::Key) {
        macro.SetAction(at, makeAction(key, 0x00, 0, 0));
        macro.SetAction(at + 2, makeAction(key, 0x80, 0, 0));
    }
    macro.MacroCommandActionNum = CommandCountOf(macro);
}

void UndoInsertion(MacroKey& macro, const StepInsertion& inserted) {
    // Each deletion at first shifts the next inserted step into that slot.
    for (int i = 0; i < inserted.count; ++i) {
        macro.DeleteAction(static_cast<uint32_t>(inserted.first));
    }
}

int DeleteStep(MacroKey& macro, int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= macro.MacroActionNum) {
        return index;
    }
    macro.DeleteAction(static_cast<uint32_t>(index));
    int selected = index;
    // After the deletion the following step sits at index, beside index - 1. For [command, 30,
    // command, 20], deleting 2 leaves 30 and 20 together, merged into 50 at 1.
    if (MergeDelays(macro, static_cast<uint32_t>(index))) {
        selected = index - 1; // the two waits around the deleted step are one now
    } else if (static_cast<uint32_t>(index) == macro.MacroActionNum && index > 0) {
        selected = index - 1;
    }
    macro.MacroCommandActionNum = CommandCountOf(macro);
    return selected;
}

bool MergeDelays(MacroKey& macro, uint32_t index) {
    if (index == 0 || index >= macro.MacroActionNum || !isDelayStep(macro.GetAction(index - 1)) ||
        !isDelayStep(macro.GetAction(index))) {
        return false;
    }
    // The mouse waits at most MACRO_DELAY_MAX after a step: the merged delay says what it waits.
    const uint32_t sum = delayOf(macro.GetAction(index - 1)) + delayOf(macro.GetAction(index));
    macro.SetAction(index - 1, makeDelay(std::min(sum, MACRO_DELAY_MAX)));
    macro.DeleteAction(index);
    return true;
}

int ChangeStepKey(MacroKey& macro, uint32_t index, uint8_t key) {
    if (index >= macro.MacroActionNum || !KeyPlays(key)) {
        return -2;
    }
    // Found before the change, because pairing matches by code; changing the step first would lose
    // its partner.
    const int partner = PartnerStep(macro, index);
    const MacroAction step = macro.GetAction(index);
    // Only the low byte is replaced; the upper bytes stay.
    macro.SetAction(index, (step & ~MacroAction{0xFF}) | key);
    if (partner >= 0) {
        const auto other = static_cast<uint32_t>(partner);
        macro.SetAction(other, (macro.GetAction(other) & ~MacroAction{0xFF}) | key);
    }
    return partner;
}

int64_t LeadingNumber(std::u16string_view text) {
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        // Saturating at 2^40 keeps value * 10 well inside int64_t. "12ab" gives 12, and a text
        // with no leading digit gives 0.
        value = std::min<int64_t>(value * 10 + (c - u'0'), int64_t{1} << 40);
    }
    return value;
}

MacroAction DelayStepOfText(std::u16string_view text) {
    const auto ms =
        static_cast<uint32_t>(std::clamp<int64_t>(LeadingNumber(text), 0, MACRO_DELAY_MAX));
    return makeDelay(ms);
}

bool DelayTextTooLong(std::u16string_view text) {
    return LeadingNumber(text) > MACRO_DELAY_MAX;
}

MacroAction MovementStepOfText(InsertKind kind, std::u16string_view text) {
    // Clamped to 1..127, so the negated amount fits the signed byte: 5 to the left is stored as
    // -5, that is 0xFB.
    const auto n = static_cast<int>(std::clamp<int64_t>(LeadingNumber(text), 1, 127));
    const bool horizontal = kind == InsertKind::MoveLeft || kind == InsertKind::MoveRight;
    const bool negative = kind == InsertKind::MoveLeft || kind == InsertKind::MoveUp;
    return makeAction(horizontal ? 0xE5 : 0xE6, 0, 0, static_cast<uint8_t>(negative ? -n : n));
}

int MovementAmountOf(InsertKind kind, MacroAction step) {
    // Byte 3 is read as signed and negated for left and up, so 0xFB shows 5 for MoveLeft.
    const auto amount = static_cast<int8_t>(actionByte(step, 3));
    const bool negative = kind == InsertKind::MoveLeft || kind == InsertKind::MoveUp;
    return negative ? -amount : amount;
}

} // namespace varlo
