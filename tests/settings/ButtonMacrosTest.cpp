// A profile read from a file keeps what its macro buttons played, whatever the library's ids
// name here: the cases of one button against one library.
#include <gtest/gtest.h>

#include "settings/ButtonMacros.h"
#include "settings/TextTable.h"

using namespace varlo;

namespace {

// Each upper-case action pairs with the lower-case one built from the same code with 0x80 in its
// second field; the tests compare step lists built from these four.
const MacroAction A = makeAction(0x41, 0, 0, 0);
const MacroAction a = makeAction(0x41, 0x80, 0, 0);
const MacroAction B = makeAction(0x42, 0, 0, 0);
const MacroAction b = makeAction(0x42, 0x80, 0, 0);

MacroKey macroOf(const std::u16string& name, std::vector<MacroAction> steps) {
    MacroKey macro;
    macro.name = name;
    for (MacroAction step : steps) {
        // Inserting at MacroActionNum puts each step after the ones before it, so the macro keeps
        // the order of `steps`.
        macro.InsertAction(macro.MacroActionNum, step);
    }
    return macro;
}

// Library: "Copy" (A) is id 1, "Paste" (B) is id 2, both at the top level.
void buildLibrary(MacroLibrary& library) {
    for (const auto& macro : {macroOf(u"Copy", {A, a}), macroOf(u"Paste", {B, b})}) {
        MacroItemLocation at = MacroItemLocation::none();
        // `at` starts as none and is read back right after, so the call is expected to leave in it
        // where the new item went.
        library.AddMacroAtSelection(macro.name, at);
        MacroKey& added = *library.ItemAt(at)->macro;
        // CopyFrom brings in the steps and name; the index the library handed out is saved first
        // and put back, so the library keeps numbering "Copy" 1 and "Paste" 2.
        const uint32_t id = added.MacroKeyIndex;
        added.CopyFrom(macro);
        added.MacroKeyIndex = id;
    }
}

ButtonAssignment button(int32_t id, const MacroKey& copy, uint8_t param1 = 0x21,
                        uint8_t param2 = 1) {
    // With the defaults the code is {0x90, 0x21, 1}; the added-copy checks read the repeat mode
    // from param1's upper four bits, so 0x21 gives 2 and 0x42 gives 4.
    return {u"Macro: " + copy.name, {0x90, param1, param2}, id, copy};
}

TextTable texts() {
    // Entries 34 and 190 are the only texts these tests need: the label a button gets when its
    // macro is gone, and the prefix of a macro button's label.
    TextTable table;
    table.set(34, u"Disabled");
    table.set(190, u"Macro: ");
    return table;
}

int itemCount(const MacroLibrary& library) {
    int n = 0;
    // Folders count as items too, so a fresh library gives 2 and one added copy in its own folder
    // gives 4.
    library.ForEachItemInFileOrder([&n](const MacroItem&, const MacroItemLocation&) { ++n; });
    return n;
}

} // namespace

TEST(ButtonMacros, EachButtonKeepsWhatItPlayed) {
    struct Case {
        const char* name;
        ButtonAssignment before;
        int32_t idAfter;
        bool added; // a copy joined the library, in the folder "gaming.psf"
        bool said;  // a sentence names the button
        FunctionCode codeAfter;
    };
    const Case cases[] = {
        {"the id names the same steps",
         button(1, macroOf(u"Copy", {A, a})),
         1,
         false,
         false,
         {0x90, 0x21, 1}},
        {"renamed here, same steps",
         button(1, macroOf(u"Old", {A, a})),
         1,
         false,
         false,
         {0x90, 0x21, 1}},
        {"the id names other steps",
         button(2, macroOf(u"Copy", {A, a})),
         1,
         false,
         true,
         {0x90, 0x21, 1}},
        {"the id is missing, the library has the macro",
         button(9, macroOf(u"Paste", {B, b})),
         2,
         false,
         true,
         {0x90, 0x21, 1}},
        {"the id names another macro: the copy is added",
         button(1, macroOf(u"Jump", {B, a}), 0x42, 0),
         3,
         true,
         true,
         {0x90, 0x42, 0}},
        {"the id is missing: the copy is added",
         button(7, macroOf(u"Jump", {B})),
         3,
         true,
         true,
         {0x90, 0x21, 1}},
        {"no steps kept and no macro: said, never silent",
         button(7, macroOf(u"Gone", {})),
         0,
         false,
         true,
         {0, 0, 0}},
    };
    // A new library and profile for each case keep a copy added by one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacroLibrary library;
        buildLibrary(library);
        ProfileRecord profile;
        profile.buttons[3] = c.before;
        const ButtonMacroChanges changes =
            KeepButtonMacros(profile, 1, library, u"gaming.psf", texts());
        const ButtonAssignment& after = profile.buttons[3];
        EXPECT_EQ(after.macroIndex, c.idAfter);
        EXPECT_EQ(after.code, c.codeAfter);
        EXPECT_EQ(changes.libraryChanged, c.added);
        EXPECT_EQ(itemCount(library), c.added ? 4 : 2);
        ASSERT_EQ(changes.sentences.size(), c.said ? 1U : 0U);
        if (c.said) {
            EXPECT_EQ(changes.sentences[0].find("profile 2 (\"\") button.3"), 0U)
                << changes.sentences[0];
        }
        if (c.added) {
            // In a folder named for the file, with the steps and the repeat mode it played.
            const MacroItem& folder = *library.ItemAt({0, 2, 0, 0});
            EXPECT_EQ(folder.name, u"gaming.psf");
            EXPECT_EQ(folder.isFolder, 1);
            const MacroKey& added = *library.ItemAt({1, 2, 0, 0})->macro;
            EXPECT_TRUE(SameSteps(added, c.before.macro));
            EXPECT_EQ(added.MacroKeyIndex, 3U);
            // For the "Jump" case with param1 0x42 this expects loop type 4; for the default 0x21
            // it expects 2.
            EXPECT_EQ(added.MacroKeyLoopType, c.before.code.param1 >> 4);
            EXPECT_EQ(after.macro.name, added.name);
            EXPECT_NE(changes.sentences[0].find("added to the library as macro 3"),
                      std::string::npos)
                << changes.sentences[0];
        }
        if (c.idAfter == 0) {
            EXPECT_EQ(after.label, u"Disabled");
        }
    }
}

TEST(ButtonMacros, TwoButtonsWithOneCopyShareWhatIsAdded) {
    MacroLibrary library;
    buildLibrary(library);
    ProfileRecord profile;
    profile.buttons[2] = button(5, macroOf(u"Jump", {B, a}));
    profile.buttons[4] = button(5, macroOf(u"Jump", {B, a}));
    // The same name with other steps does not share the first copy: it gets the next index, 4, and
    // a numbered name that the button's label follows.
    profile.buttons[5] = button(6, macroOf(u"Jump", {A})); // another Jump: its own name
    const ButtonMacroChanges changes =
        KeepButtonMacros(profile, 0, library, u"gaming.psf", texts());
    // One sentence for each of the three buttons, including the two that share index 3.
    EXPECT_EQ(changes.sentences.size(), 3U);
    EXPECT_EQ(profile.buttons[2].macroIndex, 3);
    EXPECT_EQ(profile.buttons[4].macroIndex, 3);
    EXPECT_EQ(profile.buttons[5].macroIndex, 4);
    EXPECT_EQ(library.ItemAt({1, 2, 1, 0})->name, u"Jump (2)");
    EXPECT_EQ(profile.buttons[5].label, u"Macro: Jump (2)");
    // Read again, the profile and the library agree: nothing more happens.
    EXPECT_TRUE(KeepButtonMacros(profile, 0, library, u"gaming.psf", texts()).sentences.empty());
}

TEST(ButtonMacros, CopiesFollowTheLibraryInEveryProfile) {
    MacroLibrary library;
    buildLibrary(library);
    std::array<ProfileRecord, PROFILE_COUNT> profiles;
    profiles[1].buttons[0] = button(1, macroOf(u"Copy", {A}));     // edited since: A, a now
    profiles[3].buttons[6] = button(2, macroOf(u"Paste", {B, b})); // in line
    profiles[4].buttons[1] = button(9, macroOf(u"Lost", {A}));     // not in this library
    // Only profile 1 is listed: its copy of macro 1 lacks the library's second step; profile 3
    // already matches macro 2, and profile 4 names an index this library lacks, so its steps stay
    // as they were.
    EXPECT_EQ(RefreshButtonCopies(profiles, library, texts()), std::vector<int>{1});
    EXPECT_TRUE(SameSteps(profiles[1].buttons[0].macro, macroOf(u"", {A, a})));
    // The refreshed copy also takes the library's step count, not just its steps.
    EXPECT_EQ(profiles[1].buttons[0].macro.MacroCommandActionNum, 2);
    EXPECT_TRUE(SameSteps(profiles[4].buttons[1].macro, macroOf(u"", {A})));
}

TEST(ButtonMacros, ADelayLongerThanTheMouseWaitsIsTheSameMacro) {
    // The library macro waits 4095 ms, the profile file kept 9000 ms: the mouse waits the same.
    MacroLibrary library;
    // The macro is built here instead of through buildLibrary, so it is the library's only macro
    // and gets index 1.
    MacroItemLocation at = MacroItemLocation::none();
    library.AddMacroAtSelection(u"Wait", at);
    MacroKey& wait = *library.ItemAt(at)->macro;
    for (MacroAction step : {A, makeDelay(MACRO_DELAY_MAX), a}) {
        wait.InsertAction(wait.MacroActionNum, step);
    }
    ProfileRecord profile;
    profile.buttons[1] = button(1, macroOf(u"Wait", {A, makeDelay(9000), a}));
    const ButtonMacroChanges changes = KeepButtonMacros(profile, 0, library, u"x.psf", texts());
    EXPECT_TRUE(changes.sentences.empty());
    EXPECT_FALSE(changes.libraryChanged);
    EXPECT_EQ(profile.buttons[1].macroIndex, 1);
}
