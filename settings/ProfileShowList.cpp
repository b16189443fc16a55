/*
 * Keeps the profile bar's shown profiles as the first `count` entries of `order`, which holds
 * every profile once. Reading the settings repairs what is stored into that form. Removing a
 * profile moves it behind all others. Writing stores the count and every position back.
 */
#include "settings/ProfileShowList.h"

#include <algorithm>

namespace varlo {

bool ProfileShowList::shows(int profile) const {
    return std::find(order.begin(), order.begin() + count, profile) != order.begin() + count;
}

bool ProfileShowList::remove(int profile) {
    const auto at = std::find(order.begin(), order.begin() + count, profile);
    if (at == order.begin() + count) {
        return false;
    }
    // Rotating up to the array's end, not up to `count`, keeps `order` holding every profile once.
    // For example, {0,1,2,3,4} with count 3, removing 1, gives {0,2,3,4,1} and count 2.
    std::rotate(at, at + 1, order.end());
    // One stays shown: the next in order takes the place of a last one removed.
    count = std::max(1, count - 1);
    return true;
}

ProfileShowList ReadProfileShowList(const AppSettingsTable& settings) {
    ProfileShowList list;
    // A stored count of 0 or below shows one profile, and one above PROFILE_COUNT shows all of
    // them.
    list.count = std::clamp(settings.profileShowCount(), 1, PROFILE_COUNT);
    std::array<bool, PROFILE_COUNT> placed{};
    size_t next = 0;
    for (int position = 0; position < PROFILE_COUNT; ++position) {
        const int index = settings.profileShowList(position);
        // Stored positions [3,3,9,0,-1] place 3 and then 0, because the repeat, the 9 and the -1
        // are skipped. The second loop then appends 1, 2 and 4 in order, giving {3,0,1,2,4}.
        if (index >= 0 && index < PROFILE_COUNT && !placed[static_cast<size_t>(index)]) {
            placed[static_cast<size_t>(index)] = true;
            list.order[next++] = index;
        }
    }
    for (int index = 0; index < PROFILE_COUNT; ++index) {
        if (!placed[static_cast<size_t>(index)]) {
            list.order[next++] = index;
        }
    }
    return list;
}

void WriteProfileShowList(AppSettingsTable& settings, const ProfileShowList& list) {
    settings.setProfileShowCount(list.count);
    for (int position = 0; position < PROFILE_COUNT; ++position) {
        settings.setProfileShowList(position, list.order[static_cast<size_t>(position)]);
    }
}

} // namespace varlo
