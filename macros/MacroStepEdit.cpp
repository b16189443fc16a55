#include "macros/MacroStepEdit.h"

#include <algorithm>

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
    const int p = std::clamp(position, 0, static_cast<int>(macro.MacroActionNum));
    result.first = p;
    const auto at = static_cast<uint32_t>(p);
    switch (kind) {
    case InsertKind::LeftClick:
    case InsertKind::RightClick:
    case InsertKind::MiddleClick:
    case InsertKind::Key: {
        if (macro.MacroCommandActionNum + 2U > MACRO_COMMAND_MAX || !roomFor(macro, 3)) {
            result.refused = true;
            return result;
        }
        const uint8_t code =
            kind == InsertKind::Key ? 0x41 : static_cast<uint8_t>(0xE0 + static_cast<int>(kind));
        macro.InsertAction(at, makeAction(code, 0x00, 0, 0));
        macro.InsertAction(at + 1, makeDelay(50));
        macro.InsertAction(at + 2, makeAction(code, 0x80, 0, 0));
        result.count = 3;
        result.selectAfter = p + 2;
        if (kind == InsertKind::Key) {
            result.edited = p;
        } else {
            macro.MacroCommandActionNum = static_cast<uint8_t>(macro.MacroCommandActionNum + 2);
        }
        return result;
    }
    case InsertKind::Delay:
        if (p > 0 && isDelayStep(macro.GetAction(at - 1))) {
            result.edited = p - 1; // the delay before is edited instead
            result.selectAfter = p - 1;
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
    if (kind == InsertKind::Key) {
        macro.SetAction(at, makeAction(key, 0x00, 0, 0));
        macro.SetAction(at + 2, makeAction(key, 0x80, 0, 0));
        macro.MacroCommandActionNum = static_cast<uint8_t>(macro.MacroCommandActionNum + 2);
    } else if (isMovement(kind)) {
        macro.MacroCommandActionNum = static_cast<uint8_t>(macro.MacroCommandActionNum + 1);
    }
}

void UndoInsertion(MacroKey& macro, const StepInsertion& inserted) {
    for (int i = 0; i < inserted.count; ++i) {
        macro.DeleteAction(static_cast<uint32_t>(inserted.first));
    }
}

int DeleteStep(MacroKey& macro, int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= macro.MacroActionNum) {
        return index;
    }
    const MacroAction step = macro.GetAction(static_cast<uint32_t>(index));
    macro.DeleteAction(static_cast<uint32_t>(index));
    if (!isDelayStep(step) && macro.MacroCommandActionNum > 0) {
        --macro.MacroCommandActionNum;
    }
    const bool wasLast = static_cast<uint32_t>(index) == macro.MacroActionNum;
    return wasLast && index > 0 ? index - 1 : index;
}

int64_t LeadingNumber(std::u16string_view text) {
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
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
    const auto n = static_cast<int>(std::clamp<int64_t>(LeadingNumber(text), 1, 127));
    const bool horizontal = kind == InsertKind::MoveLeft || kind == InsertKind::MoveRight;
    const bool negative = kind == InsertKind::MoveLeft || kind == InsertKind::MoveUp;
    return makeAction(horizontal ? 0xE5 : 0xE6, 0, 0, static_cast<uint8_t>(negative ? -n : n));
}

int MovementAmountOf(InsertKind kind, MacroAction step) {
    const auto amount = static_cast<int8_t>(actionByte(step, 3));
    const bool negative = kind == InsertKind::MoveLeft || kind == InsertKind::MoveUp;
    return negative ? -amount : amount;
}

} // namespace varlo
