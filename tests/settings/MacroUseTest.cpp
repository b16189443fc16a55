// Which profiles play a library macro: the rule the macro manager's delete keeps to.
#include <gtest/gtest.h>

#include "settings/MacroUse.h"

using namespace varlo;

namespace {

ButtonAssignment macroButton(int32_t id) {
    return {u"Macro", {0x90, 0x01, 0x00}, id, {}};
}

} // namespace

TEST(MacroUse, EveryProfilePlayingAMacroIsFound) {
    // Library: folder Games (Reload id 1, Jump id 2), Mail id 3 at the top level.
    MacroLibrary library;
    MacroItemLocation games = MacroItemLocation::none();
    library.AddFolderAtSelection(u"Games", games);
    for (const char16_t* name : {u"Reload", u"Jump"}) {
        MacroItemLocation where = games;
        library.AddMacroAtSelection(name, where);
    }
    MacroItemLocation mail = MacroItemLocation::none();
    library.AddMacroAtSelection(u"Mail", mail);
    ASSERT_EQ(library.ItemAt({1, 0, 1, 0})->macro->MacroKeyIndex, 2U);
    ASSERT_EQ(library.ItemAt(mail)->macro->MacroKeyIndex, 3U);

    std::array<ProfileRecord, PROFILE_COUNT> profiles;
    profiles[1].buttons[4] = macroButton(2); // Jump
    profiles[1].buttons[5] = macroButton(2); // Jump again: profile 2 is named once
    profiles[3].buttons[7] = macroButton(1); // Reload
    profiles[4].buttons[2] = macroButton(2); // Jump
    // Kept ids without a macro function play nothing.
    profiles[0].buttons[3] = {u"Left click", {0x10, 0x01, 0x00}, 3, {}};
    profiles[2].buttons[3] = macroButton(0);

    struct Case {
        const char* name;
        uint32_t id;
        MacroItemLocation item;
        std::vector<int> profiles;
    };
    const Case cases[] = {
        {"a macro of one profile", 1, {1, 0, 0, 0}, {3}},
        {"a macro of several profiles, in order, each once", 2, {1, 0, 1, 0}, {1, 4}},
        {"a kept id on a button of another function", 3, mail, {}},
        {"a folder: every macro inside", 0, games, {1, 3, 4}},
        {"no item", 0, MacroItemLocation::none(), {}},
        {"id 0 names no macro", 0, {0, 5, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.id != 0 || c.item.stage < 0) {
            EXPECT_EQ(ProfilesPlayingMacro(profiles, c.id), c.profiles);
        }
        EXPECT_EQ(ProfilesPlayingItem(profiles, library, c.item), c.profiles);
    }
}
