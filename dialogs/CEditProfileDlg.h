// A profile's new name.
#pragma once

#include "dialogs/ProfileNameDlg.h"

namespace varlo {

class CEditProfileDlg : public ProfileNameDlg {
public:
    CEditProfileDlg(QWidget* parent, const TextTable& texts, ProfileRecord& target);

protected:
    void Accept(const std::u16string& name) override { target_.setProfileName(name); }
};

} // namespace varlo
