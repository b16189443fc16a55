/*
 * Keeps members in joining order and the checked one as a pointer; index queries find its position
 * by a linear search, so a button never added yields -1.
 */
#include "ui/RadioGroup.h"

#include <algorithm>

#include "ui/CRadioButton.h"

namespace varlo {

void RadioGroup::Add(CRadioButton& button) {
    button.group = this;
    buttons_.push_back(&button);
}

// A button outside the group clears the check rather than leaving it unchanged.
void RadioGroup::Check(CRadioButton* button) {
    checked_ = indexOf(button) >= 0 ? button : nullptr;
}

void RadioGroup::CheckIndex(int index) {
    checked_ = index >= 0 && index < static_cast<int>(buttons_.size())
                   ? buttons_[static_cast<size_t>(index)]
                   : nullptr;
}

int RadioGroup::checkedIndex() const {
    return indexOf(checked_);
}

int RadioGroup::indexOf(const CRadioButton* button) const {
    const auto at = std::find(buttons_.begin(), buttons_.end(), button);
    return button == nullptr || at == buttons_.end() ? -1 : static_cast<int>(at - buttons_.begin());
}

} // namespace varlo
