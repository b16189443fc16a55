// How long a name or text from a file or a command may be. A name is at most what the window's
// edit boxes take (a QLineEdit holds 32767 characters, as the maker's platform's edit box does);
// a longer one from a file is cut when read, with one notice, and a command refuses it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varlo {

struct ProfileRecord;
class MacroLibrary;

// Profile, macro and folder names (UTF-16 units).
inline constexpr size_t kMaxNameLength = 32767;
// The other texts of a profile (button labels such as "Macro: " and a macro's name, mode names,
// setting values).
inline constexpr size_t kMaxTextLength = 2 * kMaxNameLength;

// Cuts every over-long name and text of `profile`; returns the fields cut ("ProfileName",
// "Key3Name", ...).
std::vector<std::string> CutLongTexts(ProfileRecord& profile);
// Cuts every over-long item name of `library`; returns how many were cut.
int CutLongNames(MacroLibrary& library);

// "profile 2 (/x/default2.psf): ProfileName, Key3Name were longer than Varlo keeps (...) and
// were cut to that length"
std::string DescribeCut(const std::string& what, const std::vector<std::string>& fields);

} // namespace varlo
