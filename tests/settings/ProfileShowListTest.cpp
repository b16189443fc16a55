/*
 * Checks that the profile bar's show list is repaired when read from whatever a settings file
 * holds, and that removing a shown profile keeps the list sound through a write and a read back.
 * Each case stores a count and five entries through settingsWith, reads them with
 * ReadProfileShowList, and compares count, order and shows() with the expected list.
 */
#include <gtest/gtest.h>

#include "settings/ProfileShowList.h"

using namespace varlo;

namespace {
struct Case {
    const char* name;
    int storedCount;
    std::array<int, PROFILE_COUNT> stored;
    int count;
    std::array<int, PROFILE_COUNT> order;
};

AppSettingsTable settingsWith(int count, const std::array<int, PROFILE_COUNT>& stored) {
    AppSettingsTable settings;
    settings.setProfileShowCount(count);
    for (int position = 0; position < PROFILE_COUNT; ++position) {
        settings.setProfileShowList(position, stored[static_cast<size_t>(position)]);
    }
    return settings;
}
} // namespace

// What the profile bar shows, and what varloctl says it shows, for lists a file may hold.
TEST(ProfileShowList, TheStoredListIsReadSound) {
    const Case cases[] = {
        {"the default", 3, {0, 1, 2, 3, 4}, 3, {0, 1, 2, 3, 4}},
        {"a reordered list", 2, {4, 2, 0, 1, 3}, 2, {4, 2, 0, 1, 3}},
        {"a profile named twice", 3, {0, 0, 1, 2, 3}, 3, {0, 1, 2, 3, 4}},
        {"entries out of range", 2, {7, -1, 3, 3, 9}, 2, {3, 0, 1, 2, 4}},
        {"no profile shown", 0, {2, 1, 0, 3, 4}, 1, {2, 1, 0, 3, 4}},
        {"more than five", 9, {1, 0, 2, 3, 4}, 5, {1, 0, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const ProfileShowList list = ReadProfileShowList(settingsWith(c.storedCount, c.stored));
        EXPECT_EQ(list.count, c.count) << c.name;
        EXPECT_EQ(list.order, c.order) << c.name;
        for (int profile = 0; profile < PROFILE_COUNT; ++profile) {
            // A profile counts as shown only when it lies among the first count entries of the
            // expected order.
            const bool inFront = std::find(c.order.begin(), c.order.begin() + c.count, profile) !=
                                 c.order.begin() + c.count;
            EXPECT_EQ(list.shows(profile), inFront) << c.name << ", profile " << profile;
        }
    }
}

TEST(ProfileShowList, ARemovedProfileLetsTheFollowingMoveUpAndOneStaysShown) {
    AppSettingsTable settings = settingsWith(3, {4, 2, 0, 1, 3});
    ProfileShowList list = ReadProfileShowList(settings);
    EXPECT_FALSE(list.remove(1)); // not shown
    // Removing 2 from the shown 4, 2, 0 moves 0 up and sends 2 to the very end, past the hidden 1
    // and 3.
    ASSERT_TRUE(list.remove(2));
    WriteProfileShowList(settings, list);
    const ProfileShowList back = ReadProfileShowList(settings);
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.order, (std::array<int, PROFILE_COUNT>{4, 0, 1, 3, 2}));

    ProfileShowList single = ReadProfileShowList(settingsWith(1, {3, 0, 1, 2, 4}));
    // Even the last shown profile can be removed: the next in order, 0, moves up and the count
    // stays 1.
    ASSERT_TRUE(single.remove(3));
    EXPECT_EQ(single.count, 1);
    EXPECT_TRUE(single.shows(0));
}
