// The name of a profile added back to the profile bar (which resets it to its defaults and shows
// one profile more).
#pragma once

#include "dialogs/ProfileNameDlg.h"

namespace varlo {

class CAddProfileDlg : public ProfileNameDlg {
public:
    CAddProfileDlg(QWidget* parent, const TextTable& texts);
};

} // namespace varlo
