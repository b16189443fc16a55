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

// A file written before such texts were refused may hold a line break (an extra line the
// readers join back) or another control character in a text: each becomes a space, so the rest
// of the file is read as ever. Returns the fields changed, named as CutLongTexts names them.
std::vector<std::string> ReplaceControlCharacters(ProfileRecord& profile);
// "profile 0 (/x/default0.psf): Key2Name held a line break or another control character; each
// is now a space"
std::string DescribeReplaced(const std::string& what, const std::vector<std::string>& fields);
// "/x/MacroLibraryFile.mlf: 2 names hold a line break or another control character; each is
// now a space"
std::string DescribeReplacedNames(const std::string& file, int count);
// What a command or a dialog says of a text it refuses: "the label may not hold a line break, a
// tab or another control character"
std::string DescribeControlCharacterRefused(const std::string& field);

} // namespace varlo
