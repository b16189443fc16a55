/*
 * Reconciles profile buttons with the macro library. KeepButtonMacros checks each macro button of
 * a freshly read profile. When its identifier is unknown or names other steps, it repoints the
 * button to a library macro of the same name and steps, adds the button's own copy to a top-level
 * folder, or disables it, with one sentence per change. RefreshButtonCopies then makes every
 * button whose identifier the library knows copy that macro. SameSteps is the comparison both use.
 */
#include "settings/ButtonMacros.h"

#include <algorithm>

#include "common/Utf16.h"
#include "macros/MacroPlayback.h"
#include "settings/TextNames.h"
#include "settings/TextTable.h"

namespace varlo {

namespace {

std::string quoted(const std::u16string& text) {
    return "\"" + toUtf8(text) + "\"";
}

// For button index 3 of a profile named Work this gives the profile text followed by ("Work")
// button.3.
std::string buttonName(const ProfileRecord& profile, int profileIndex, size_t button) {
    return ProfileInText(profileIndex) + " (" + quoted(profile.settingValue(PS_ProfileName)) +
           ") button." + std::to_string(button);
}

// The first macro of the library with this name and these steps.
MacroItemLocation findSameMacro(const MacroLibrary& library, const MacroKey& copy) {
    // The stage stays negative until the first match, so later matches in file order are ignored;
    // folders never match.
    MacroItemLocation found = MacroItemLocation::none();
    library.ForEachItemInFileOrder([&](const MacroItem& item, const MacroItemLocation& at) {
        if (found.stage < 0 && item.isFolder == 0 && item.macro && item.name == copy.name &&
            SameSteps(*item.macro, copy)) {
            found = at;
        }
    });
    return found;
}

// The top-level folder of that name, made when missing (another item of the name gives the
// folder a numbered name). None when the top level is full.
MacroItemLocation folderNamed(MacroLibrary& library, const std::u16string& name) {
    // Candidates run name, name (2), up to name (FOLDER_SLOTS + 1). An existing folder with a
    // candidate name is reused, and a name held by something else moves on, so Imports may become
    // Imports (2).
    for (int n = 1; n < FOLDER_SLOTS + 2; ++n) {
        const std::u16string candidate = n == 1 ? name : name + u" (" + decimalText(n) + u")";
        for (int s0 = 0; s0 < FOLDER_SLOTS && !library.level0(s0).isFree(); ++s0) {
            const MacroItem& item = library.level0(s0);
            if (item.name == candidate && item.isFolder != 0) {
                return {0, s0, 0, 0};
            }
        }
        if (library.NameExistsAtTarget(candidate, MacroItemLocation::none())) {
            continue;
        }
        MacroItemLocation at = MacroItemLocation::none();
        library.AddFolderAtSelection(candidate, at);
        return at;
    }
    return MacroItemLocation::none();
}

// Adds the button's copy to `folder` under a name free there; none when there is no room.
MacroItemLocation addCopy(MacroLibrary& library, const MacroItemLocation& folder,
                          const ButtonAssignment& button) {
    const std::u16string base = button.macro.name.empty() ? u"Macro" : button.macro.name;
    std::u16string name = base;
    // With Jump taken, Jump (2), Jump (3) and so on are tried, up to FOLDER_SLOTS + 1.
    for (int n = 2; library.NameExistsAtTarget(name, folder) && n <= FOLDER_SLOTS + 1; ++n) {
        name = base + u" (" + decimalText(n) + u")";
    }
    MacroItemLocation at = folder;
    // A nonzero result, or a location the call left unchanged, means nothing was added.
    if (library.AddMacroAtSelection(name, at) != 0 || at == folder) {
        return MacroItemLocation::none();
    }
    MacroKey& added = *library.ItemAt(at)->macro;
    // The library's new identifier is saved before CopyFrom and put back after it, and the free
    // name replaces the copied one.
    const uint32_t id = added.MacroKeyIndex;
    added.CopyFrom(button.macro);
    added.MacroKeyIndex = id;
    added.name = name;
    // The repeat settings live in the button's code; the copy in the file has none.
    const auto loopType = static_cast<uint8_t>(button.code.param1 >> 4);
    if (loopType == 1 || loopType == 2 || loopType == 4) {
        added.MacroKeyLoopType = loopType;
        added.MacroKeyLoopNum = loopType == 2 && button.code.param2 != 0 ? button.code.param2 : 1;
    }
    return at;
}

// What the identifier names here, for the sentences.
std::string namedHere(const MacroLibrary& library, const ButtonAssignment& button) {
    const MacroItem* item = library.ItemAt(FindMacroByIndex(library, button.macroIndex));
    // This is only called after the checks above, so a found item here has other steps than the
    // button's copy.
    if (button.macroIndex == 0 || item == nullptr) {
        return "the library has no macro " + std::to_string(button.macroIndex);
    }
    return "macro " + std::to_string(button.macroIndex) + " here is " + quoted(item->name) +
           ", with other steps";
}

} // namespace

bool SameSteps(const MacroKey& a, const MacroKey& b) {
    // Counts must match, and at most MACRO_ACTION_MAX steps are compared, so steps beyond it are
    // ignored.
    if (a.MacroActionNum != b.MacroActionNum) {
        return false;
    }
    // A delay longer than the mouse waits plays as the longest it waits: a file that kept the
    // longer one holds the same macro.
    auto played = [](MacroAction step) {
        // The low byte is kept and the rest becomes the longest delay's, so delays of twice and
        // three times the maximum compare equal.
        return isDelayStep(step) && delayOf(step) > MACRO_DELAY_MAX
                   ? (step & 0xFFU) | (makeDelay(MACRO_DELAY_MAX) & ~MacroAction{0xFF})
                   : step;
    };
    const uint32_t n = std::min(a.MacroActionNum, MACRO_ACTION_MAX);
    for (uint32_t i = 0; i < n; ++i) {
        if (played(a.GetAction(i)) != played(b.GetAction(i))) {
            return false;
        }
    }
    return true;
}

ButtonMacroChanges KeepButtonMacros(ProfileRecord& profile, int profileIndex, MacroLibrary& library,
                                    const std::u16string& folderName, const TextTable& texts) {
    ButtonMacroChanges changes;
    for (size_t index = 0; index < profile.buttons.size(); ++index) {
        ButtonAssignment& button = profile.buttons[index];
        if (button.code.kind != function_kind::Macro) {
            continue;
        }
        const MacroItem* named = button.macroIndex != 0
                                     ? library.ItemAt(FindMacroByIndex(library, button.macroIndex))
                                     : nullptr;
        if (named != nullptr && SameSteps(*named->macro, button.macro)) {
            continue;
        }
        // Reached only when the named macro's steps differ; an empty copy proves nothing, so it
        // takes the library's steps without a sentence.
        if (named != nullptr && button.macro.MacroActionNum == 0) {
            // A copy without steps tells nothing against the library: the library's macro plays.
            button.macro.CopyFrom(*named->macro);
            changes.profileChanged = true;
            continue;
        }
        // Both texts are built before any change, so the sentence names the identifier the file
        // had.
        const std::string who = buttonName(profile, profileIndex, index);
        const std::string why = namedHere(library, button);
        // Any library macro with the same name and steps takes over; only the identifier changes.
        if (const MacroItem* same = library.ItemAt(findSameMacro(library, button.macro))) {
            button.macroIndex = static_cast<int32_t>(same->macro->MacroKeyIndex);
            button.macro.MacroKeyIndex = same->macro->MacroKeyIndex;
            changes.profileChanged = true;
            changes.sentences.push_back(who + " plays " + quoted(same->name) +
                                        " as before, now as macro " +
                                        std::to_string(button.macroIndex) + " (" + why + ")");
            continue;
        }
        // The identifier names nothing here, since an empty copy with a named macro was handled
        // above.
        if (button.macro.MacroActionNum == 0) {
            // Nothing to keep playing: the button loses its function, and says so.
            changes.sentences.push_back(who + " played macro " + std::to_string(button.macroIndex) +
                                        " (" + why +
                                        ") and the profile keeps no steps of it; it is now " +
                                        quoted(texts[texts::Disabled]));
            button.label = texts[texts::Disabled];
            button.code = {0, 0, 0};
            button.macroIndex = 0;
            changes.profileChanged = true;
            continue;
        }
        const MacroItemLocation folder = folderNamed(library, folderName);
        const MacroItemLocation at =
            addCopy(library, folder.stage >= 0 ? folder : MacroItemLocation::none(), button);
        // This is set even when the add fails, since the identifier is then cleared.
        changes.profileChanged = true;
        if (at.stage < 0) {
            // Still played from the button's own copy; the library could not take it.
            button.macroIndex = 0;
            changes.sentences.push_back(who + " plays its own copy of " +
                                        quoted(button.macro.name) + " (" + why +
                                        "); the library is full, so it could not be added");
            continue;
        }
        changes.libraryChanged = true;
        const MacroItem& added = *library.ItemAt(at);
        // Only a label that was the prefix plus the old name follows the new name; any other label
        // stays.
        if (button.label == texts[texts::MacroPrefix] + button.macro.name) {
            button.label = texts[texts::MacroPrefix] + added.name;
        }
        button.macroIndex = static_cast<int32_t>(added.macro->MacroKeyIndex);
        button.macro.MacroKeyIndex = added.macro->MacroKeyIndex;
        button.macro.name = added.name;
        const MacroItem* inFolder = folder.stage >= 0 ? library.ItemAt(folder) : nullptr;
        changes.sentences.push_back(
            who + " keeps playing " + quoted(added.name) + " (" + why +
            "): it was added to the library as macro " + std::to_string(button.macroIndex) +
            (inFolder != nullptr ? " in the folder " + quoted(inFolder->name) : std::string()));
    }
    return changes;
}

bool RefreshButtonCopies(ProfileRecord& profile, const MacroLibrary& library,
                         const TextTable& texts) {
    bool changed = false;
    for (ButtonAssignment& button : profile.buttons) {
        // Buttons that are not macros, have identifier 0, or name a macro the library lacks keep
        // their own copies.
        const MacroItem* item = button.code.kind == function_kind::Macro && button.macroIndex != 0
                                    ? library.ItemAt(FindMacroByIndex(library, button.macroIndex))
                                    : nullptr;
        if (item == nullptr) {
            continue;
        }
        const MacroKey& source = *item->macro;
        const MacroKey& copy = button.macro;
        // SameSteps ignores the name and repeat fields, so they are compared here too; any
        // difference copies the whole macro.
        if (!SameSteps(source, copy) || source.name != copy.name ||
            source.MacroKeyLoopType != copy.MacroKeyLoopType ||
            source.MacroKeyLoopNum != copy.MacroKeyLoopNum) {
            button.macro.CopyFrom(source);
            changed = true;
        }
        // The label is reset to the prefix and the library name even when the steps already
        // matched.
        if (std::u16string label = texts[texts::MacroPrefix] + item->name; label != button.label) {
            button.label = std::move(label);
            changed = true;
        }
    }
    return changed;
}

std::vector<int> RefreshButtonCopies(std::array<ProfileRecord, PROFILE_COUNT>& profiles,
                                     const MacroLibrary& library, const TextTable& texts) {
    std::vector<int> changed;
    for (int p = 0; p < PROFILE_COUNT; ++p) {
        if (RefreshButtonCopies(profiles[static_cast<size_t>(p)], library, texts)) {
            changed.push_back(p);
        }
    }
    return changed;
}

} // namespace varlo
