#include "dialogs/CEditProfileDlg.h"

namespace varlo {

CEditProfileDlg::CEditProfileDlg(QWidget* parent, const TextTable& texts, ProfileRecord& target)
    : ProfileNameDlg(parent, texts, target, 144, {10, 5, 220, 23}, {11, 40, 306, 62},
                     target.settingValue(PS_ProfileName)) {}

} // namespace varlo
