// Which profiles the profile bar shows and in what order, as the settings hold it made sound:
// a count of 1..5 and each profile once (entries out of range or repeated are dropped, the
// missing profiles follow in order). The window and varloctl read it the same way.
#pragma once

#include <array>

#include "settings/AppSettings.h"
#include "settings/ProfileRecord.h"

namespace varlo {

struct ProfileShowList {
    int count = 3;
    std::array<int, PROFILE_COUNT> order{0, 1, 2, 3, 4};

    bool shows(int profile) const;
    // Takes `profile` out of the shown ones (the following move up); false when it was not
    // shown.
    bool remove(int profile);
};

ProfileShowList ReadProfileShowList(const AppSettingsTable& settings);
// Stores the list, sound, in the settings.
void WriteProfileShowList(AppSettingsTable& settings, const ProfileShowList& list);

} // namespace varlo
