// One choice among radio buttons. The window keeps its groups; a button knows its group and is
// selected while the group has it checked.
#pragma once

#include <vector>

namespace varlo {

class CRadioButton;

class RadioGroup {
public:
    // Joins `button` as the group's last member.
    void Add(CRadioButton& button);
    // Checks `button` (a member) or, with nullptr, none.
    void Check(CRadioButton* button);
    // Checks the member at `index`; out of range checks none.
    void CheckIndex(int index);

    const std::vector<CRadioButton*>& buttons() const { return buttons_; }
    CRadioButton* checked() const { return checked_; }
    // -1 when none is checked or `button` is no member.
    int checkedIndex() const;
    int indexOf(const CRadioButton* button) const;

private:
    std::vector<CRadioButton*> buttons_;
    CRadioButton* checked_ = nullptr;
};

} // namespace varlo
