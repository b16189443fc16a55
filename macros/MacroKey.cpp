#include "macros/MacroKey.h"

#include <algorithm>

#include "macros/MacroPlayback.h"

namespace varlo {

bool MacroKey::SetAction(uint32_t i, MacroAction value) {
    if (i >= MACRO_ACTION_MAX) {
        return false;
    }
    steps[i] = value;
    return true;
}

bool MacroKey::InsertAction(uint32_t i, MacroAction value) {
    if (MacroActionNum >= MACRO_ACTION_MAX) {
        return false;
    }
    i = std::min(i, MacroActionNum);
    // Slot 335 falls off the end, as the stored slots beyond the count are kept otherwise.
    std::move_backward(steps.begin() + i, steps.end() - 1, steps.end());
    steps[i] = value;
    ++MacroActionNum;
    return true;
}

bool MacroKey::DeleteAction(uint32_t i) {
    if (i >= MacroActionNum || i >= MACRO_ACTION_MAX) {
        return false;
    }
    std::move(steps.begin() + i + 1, steps.end(), steps.begin() + i);
    steps.back() = 0;
    --MacroActionNum;
    return true;
}

void MacroKey::Clear() {
    *this = MacroKey{};
}

void MacroKey::CopyFrom(const MacroKey& source) {
    Clear();
    name = source.name;
    MacroKeyIndex = source.MacroKeyIndex;
    MacroKeyLoopType = source.MacroKeyLoopType;
    MacroKeyLoopNum = source.MacroKeyLoopNum;
    for (uint32_t i = 0; i < source.MacroActionNum; ++i) {
        InsertAction(i, source.GetAction(i));
    }
    MacroCommandActionNum = CommandCountOf(*this);
}

} // namespace varlo
