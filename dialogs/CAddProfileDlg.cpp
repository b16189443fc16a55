/*
 * Builds the profile-name dialog for adding a profile: text 141, with an empty starting name.
 */
#include "dialogs/CAddProfileDlg.h"

namespace varlo {

CAddProfileDlg::CAddProfileDlg(QWidget* parent, const TextTable& texts)
    : ProfileNameDlg(parent, texts, 141, {10, 5, 420, 23}, {15, 65, 415, 87}, u"") {}

} // namespace varlo
