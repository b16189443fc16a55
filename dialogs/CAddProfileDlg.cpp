#include "dialogs/CAddProfileDlg.h"

namespace varlo {

CAddProfileDlg::CAddProfileDlg(QWidget* parent, const TextTable& texts, ProfileRecord& target,
                               AppSettingsTable& settings, uint16_t sensorId)
    : ProfileNameDlg(parent, texts, target, 141, {10, 5, 420, 23}, {15, 65, 415, 87}, u""),
      settings_(settings), sensorId_(sensorId) {}

void CAddProfileDlg::Accept(const std::u16string& name) {
    settings_.setProfileShowCount(settings_.profileShowCount() + 1);
    ResetProfileToDefaults(target_, 0, sensorId_, texts());
    target_.setProfileName(name);
}

} // namespace varlo
