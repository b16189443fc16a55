// A profile's new name, starting from the one it has.
#pragma once

#include "dialogs/ProfileNameDlg.h"

namespace varlo {

class CEditProfileDlg : public ProfileNameDlg {
public:
    CEditProfileDlg(QWidget* parent, const TextTable& texts, std::u16string currentName);
};

} // namespace varlo
