// The name of a profile added back to the profile bar: the profile starts from its defaults and
// the bar shows one profile more.
#pragma once

#include "dialogs/ProfileNameDlg.h"
#include "settings/AppSettings.h"

namespace varlo {

class CAddProfileDlg : public ProfileNameDlg {
public:
    CAddProfileDlg(QWidget* parent, const TextTable& texts, ProfileRecord& target,
                   AppSettingsTable& settings, uint16_t sensorId);

protected:
    void Accept(const std::u16string& name) override;

private:
    AppSettingsTable& settings_;
    uint16_t sensorId_;
};

} // namespace varlo
