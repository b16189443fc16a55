#include "dialogs/CEditProfileDlg.h"

namespace varlo {

CEditProfileDlg::CEditProfileDlg(QWidget* parent, const TextTable& texts,
                                 std::u16string currentName)
    : ProfileNameDlg(parent, texts, 144, {10, 5, 220, 23}, {11, 40, 306, 62},
                     std::move(currentName)) {}

} // namespace varlo
