/*
 * Keeps a macro's slots in steps_, trimming trailing zeros after every change, so the vector ends
 * at the last nonzero slot. MacroActionNum, the count in use, is held apart and may be above or
 * below the stored length.
 */
#include "macros/MacroKey.h"

#include <algorithm>

#include "macros/MacroPlayback.h"

namespace varlo {

void MacroKey::trim() {
    while (!steps_.empty() && steps_.back() == 0) {
        steps_.pop_back();
    }
}

// A zero beyond the stored slots changes nothing and still returns true. Setting a slot past the
// count never raises MacroActionNum.
bool MacroKey::SetAction(uint32_t i, MacroAction value) {
    if (i >= MACRO_ACTION_MAX) {
        return false;
    }
    if (i >= steps_.size()) {
        if (value == 0) {
            return true;
        }
        steps_.resize(i + 1);
    }
    steps_[i] = value;
    trim();
    return true;
}

bool MacroKey::InsertAction(uint32_t i, MacroAction value) {
    if (MacroActionNum >= MACRO_ACTION_MAX) {
        return false;
    }
    // An index past the count inserts at the count; e.g. count 4 with i 9 inserts at slot 4.
    i = std::min(i, MacroActionNum);
    if (i < steps_.size()) {
        steps_.insert(steps_.begin() + i, value);
        // Slot 335 falls off the end, as the stored slots beyond the count are kept otherwise.
        if (steps_.size() > MACRO_ACTION_MAX) {
            steps_.pop_back();
        }
        // Needed because the slot popped off may have been the last nonzero one.
        trim();
    } else if (value != 0) {
        steps_.resize(i + 1);
        steps_[i] = value;
    }
    ++MacroActionNum;
    return true;
}

bool MacroKey::DeleteAction(uint32_t i) {
    if (i >= MacroActionNum || i >= MACRO_ACTION_MAX) {
        return false;
    }
    if (i < steps_.size()) {
        // Later stored slots shift down one, including any that lie beyond the count.
        steps_.erase(steps_.begin() + i);
        trim();
    }
    --MacroActionNum;
    return true;
}

std::vector<MacroAction> MacroKey::StepsInUse() const {
    // Padded with zeros, so a count above the stored length reads the implied zero slots.
    std::vector<MacroAction> used(std::min(MacroActionNum, MACRO_ACTION_MAX), 0);
    std::copy_n(steps_.begin(), std::min(used.size(), steps_.size()), used.begin());
    return used;
}

void MacroKey::SetSlots(std::vector<MacroAction> slots) {
    if (slots.size() > MACRO_ACTION_MAX) {
        slots.resize(MACRO_ACTION_MAX);
    }
    steps_ = std::move(slots);
    trim();
    steps_.shrink_to_fit();
}

void MacroKey::Clear() {
    *this = MacroKey{};
}

void MacroKey::CopyFrom(const MacroKey& source) {
    // Clearing first drops every slot past the source's count, since only StepsInUse is copied
    // back.
    Clear();
    name = source.name;
    MacroKeyIndex = source.MacroKeyIndex;
    MacroKeyLoopType = source.MacroKeyLoopType;
    MacroKeyLoopNum = source.MacroKeyLoopNum;
    MacroActionNum = std::min(source.MacroActionNum, MACRO_ACTION_MAX);
    SetSlots(source.StepsInUse());
    MacroCommandActionNum = CommandCountOf(*this);
}

} // namespace varlo
