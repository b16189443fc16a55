/*
 * Brings the texts of a profile and of the macro library within kMaxNameLength and kMaxTextLength,
 * replaces control characters in profile texts, and builds the notices that report both.
 * CutLongTexts and ReplaceControlCharacters walk the same fields in the same order and name them
 * the same way: a setting by its own key, then "Key<k>Name", "MacroKey<k>Name" and the polling and
 * lighting name fields. Because the names match, DescribeCut and DescribeReplaced can list the
 * result of either walk. Setting keys are cut or cleaned as well, but they are never named in the
 * result.
 */
#include "settings/TextLimits.h"

#include "common/Utf16.h"
#include "macros/MacroLibrary.h"
#include "settings/ProfileRecord.h"

namespace varlo {

namespace {
// Returns whether the text was shortened. If the unit just below the limit is a high surrogate, it
// goes too, so no lone half is left: with limit 5 and a high surrogate at index 4, four units
// remain.
bool cut(std::u16string& text, size_t limit) {
    if (text.size() <= limit) {
        return false;
    }
    // Never half of a surrogate pair.
    size_t end = limit;
    if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) {
        --end;
    }
    text.resize(end);
    return true;
}
} // namespace

std::vector<std::string> CutLongTexts(ProfileRecord& profile) {
    std::vector<std::string> fields;
    auto check = [&fields](std::u16string& text, size_t limit, const std::string& field) {
        if (cut(text, limit)) {
            fields.push_back(field);
        }
    };
    for (size_t i = 0; i < profile.settings.size(); ++i) {
        TextSetting& setting = profile.settings[i];
        // The key is held to the name limit without being reported, and it is cut before its own
        // text names the value below.
        cut(setting.key, kMaxNameLength);
        // The value at index PS_ProfileName is the profile's name, so it gets the name limit;
        // every other setting value gets the twice-as-long text limit.
        check(setting.value,
              i == static_cast<size_t>(PS_ProfileName) ? kMaxNameLength : kMaxTextLength,
              toUtf8(setting.key));
    }
    for (size_t k = 0; k < profile.buttons.size(); ++k) {
        ButtonAssignment& button = profile.buttons[k];
        // Buttons are named by their position from 0, so the fourth button's label is reported as
        // "Key3Name".
        check(button.label, kMaxTextLength, "Key" + std::to_string(k) + "Name");
        check(button.macro.name, kMaxNameLength, "MacroKey" + std::to_string(k) + "Name");
    }
    check(profile.pollingRateName, kMaxTextLength, "PollingRateName");
    check(profile.lighting.lighting1Name, kMaxTextLength, "Lighting1Name");
    check(profile.lighting.lighting2Name, kMaxTextLength, "Lighting2Name");
    return fields;
}

int CutLongNames(MacroLibrary& library) {
    std::vector<MacroItemLocation> longOnes;
    // Locations are gathered first and the items are cut afterwards, so no item changes while
    // ForEachItemInFileOrder is still walking the library.
    library.ForEachItemInFileOrder([&longOnes](const MacroItem& item, const MacroItemLocation& at) {
        if (item.name.size() > kMaxNameLength) {
            longOnes.push_back(at);
        }
    });
    for (const MacroItemLocation& at : longOnes) {
        MacroItem* item = library.ItemAt(at);
        // The macro's own name is cut too, whenever the item's name was too long; the returned
        // count is of items, not of names.
        cut(item->name, kMaxNameLength);
        if (item->macro) {
            cut(item->macro->name, kMaxNameLength);
        }
    }
    return static_cast<int>(longOnes.size());
}

std::vector<std::string> ReplaceControlCharacters(ProfileRecord& profile) {
    std::vector<std::string> fields;
    auto check = [&fields](std::u16string& text, const std::string& field) {
        // The qualified call picks the overload that takes one text, not this function.
        if (varlo::ReplaceControlCharacters(text)) {
            fields.push_back(field);
        }
    };
    for (TextSetting& setting : profile.settings) {
        // Keys are cleaned like values but, as in CutLongTexts, only value changes are reported.
        varlo::ReplaceControlCharacters(setting.key);
        check(setting.value, toUtf8(setting.key));
    }
    for (size_t k = 0; k < profile.buttons.size(); ++k) {
        ButtonAssignment& button = profile.buttons[k];
        check(button.label, "Key" + std::to_string(k) + "Name");
        check(button.macro.name, "MacroKey" + std::to_string(k) + "Name");
    }
    check(profile.pollingRateName, "PollingRateName");
    check(profile.lighting.lighting1Name, "Lighting1Name");
    check(profile.lighting.lighting2Name, "Lighting2Name");
    return fields;
}

std::string DescribeReplaced(const std::string& what, const std::vector<std::string>& fields) {
    std::string list;
    for (const std::string& field : fields) {
        // Fields are joined with ", "; the verb then agrees with the count, so one field gives
        // "Key2Name holds".
        list += (list.empty() ? "" : ", ") + field;
    }
    return what + ": " + list + (fields.size() == 1 ? " holds" : " hold") +
           " a line break or another control character; each is now a space";
}

std::string DescribeReplacedNames(const std::string& file, int count) {
    return file + ": " + std::to_string(count) + (count == 1 ? " name holds" : " names hold") +
           " a line break or another control character; each is now a space";
}

std::string DescribeControlCharacterRefused(const std::string& field) {
    return field + " may not hold a line break, a tab or another control character";
}

std::string DescribeCut(const std::string& what, const std::vector<std::string>& fields) {
    std::string list;
    for (const std::string& field : fields) {
        list += (list.empty() ? "" : ", ") + field;
    }
    const bool one = fields.size() == 1;
    // Two fields give, for example, "ProfileName, Key3Name were longer than Varlo keeps (32767
    // characters for a name, 65534 for other texts) and were cut to that length".
    return what + ": " + list + (one ? " was" : " were") + " longer than Varlo keeps (" +
           std::to_string(kMaxNameLength) + " characters for a name, " +
           std::to_string(kMaxTextLength) + " for other texts) and " + (one ? "was" : "were") +
           " cut to that length";
}

} // namespace varlo
