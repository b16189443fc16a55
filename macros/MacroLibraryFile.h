// The library file format (".mlf", and the ".mbf"/".mkf" export files).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileFingerprints.h"
#include "common/SaveResult.h"
#include "macros/MacroLibrary.h"

namespace varlo {

// The longest library (and .mkf, .mbf) file read: every place of the tree a macro (216,000 of
// them, about 1.2 GB, each line of steps 336 slots wide whatever its length). Reading holds
// only the steps in use, so memory follows the macros, not this limit.
inline constexpr uint64_t kLibraryFileLimit = uint64_t{1280} << 20;

// The whole library as the file holds it; `selectionLine` is written as the selection line.
std::string LibraryFileBytes(const MacroLibrary& library, const MacroItemLocation& selectionLine);
// The fingerprint of those bytes, without holding them.
Fingerprint LibraryFingerprint(const MacroLibrary& library, const MacroItemLocation& selectionLine);
// Replaces the file with the whole library. The library file of the data folder is recorded in
// `prints`.
SaveResult WriteLibraryFile(const std::filesystem::path& path, const MacroLibrary& library,
                            const MacroItemLocation& selectionLine,
                            FileFingerprints* prints = nullptr);

// Items the reader could not put where the file says: a place another item took first, or one
// outside the tree. Each goes to the first free place of its own level under its parent (under
// the parent's new place when the parent moved), or to the top level when the parent is missing
// or its list is full; only when the top level is full too is it lost.
struct LibraryRepairs {
    int moved = 0;
    int lost = 0;
    bool any() const { return moved + lost > 0; }
    // Macros whose stored command count disagreed with their steps: each is read with the count
    // of its steps (CommandCountOf). Nothing of the user's is lost.
    std::vector<std::u16string> recounted;
    // Macros that shared an identifier with one found before them (buttons find the first):
    // they got new identifiers, and the counter was raised past every identifier in use.
    int renumbered = 0;
    bool counterRaised = false;
    // Names broken over lines, or holding another control character, by an earlier version:
    // read with a space for each (no place changed for them).
    int namesMended = 0;
};
// One sentence for the count and identifier repairs of `file`, or empty when there were none.
std::string DescribeCountRepairs(const std::string& file, const LibraryRepairs& repairs);

// Clears `destination` and fills it from the file. Items read before a failure stay; steps keep
// what the file holds (delays all their 24 bits). `selectionLine` receives the file's selection
// line. A missing file leaves everything untouched. A file read whole (or found missing) is
// recorded in `prints`.
bool ReadLibraryFile(const std::filesystem::path& path, MacroLibrary& destination,
                     MacroItemLocation& selectionLine, FileFingerprints* prints = nullptr,
                     LibraryRepairs* repairs = nullptr);
class CStdioFileEx;
bool ReadLibraryFile(CStdioFileEx& file, MacroLibrary& destination,
                     MacroItemLocation& selectionLine, LibraryRepairs* repairs = nullptr);

// "stage=%d;stage0Index=%d;stage1Index=%d;stage2Index=%d;"
std::u16string LocationText(const MacroItemLocation& location);
// The four numbers after the first four "="; false unless there are four "=" and none is last.
bool ParseLocation(std::u16string_view line, MacroItemLocation& location);
// Eight hex digits per step, b0 first.
std::u16string AllActionText(const MacroKey& macro);
// Fills all 336 slots; false unless the text is exactly 2688 characters.
bool ParseAllAction(std::u16string_view text, MacroKey& macro);

} // namespace varlo
