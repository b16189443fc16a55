// The button functions the menus offer, with the text that names each.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/ProfileRecord.h"
#include "settings/TextTable.h"

namespace varlo {

struct FunctionEntry {
    int text; // the language text naming it
    FunctionCode code;
};

// Every direct choice of the button menus (mouse buttons, DPI functions, multimedia, office and
// window keys, the two fixed functions, "no function").
const std::vector<FunctionEntry>& FunctionEntries();

// The code of the menu entry named by text `text` (a direct choice), or none.
std::optional<FunctionCode> FunctionOfText(int text);

// The label a menu choice of this code would show: its entry's text; "DPI lock-800" style for
// DPI locks; the code in hex for anything else.
std::u16string FunctionLabel(const FunctionCode& code, const TextTable& texts);

// How many of the profile's eight buttons click left (kind 0x10, button bit 0x01, whatever the
// last byte). At least one must, or the user could not click at all.
int CountLeftClickButtons(const ProfileRecord& profile);

} // namespace varlo
