/*
 * Writes a macro library as line-based text and reads it back, repairing what a file gets wrong.
 * writeLibrary emits a header, the identifier counter, the selection and then one block of lines
 * per item in file order; the same text serves as saved bytes and as a fingerprint. Reading runs
 * readItems, which clears the library and places each item at the location its file gives,
 * collecting items whose location is outside the tree or already taken; placeMisplaced then puts
 * those into free slots, and repairIdentifiers makes macro identifiers unique and the counter
 * higher than all of them. What was repaired comes back in LibraryRepairs, part of which
 * DescribeCountRepairs turns into a message.
 */
#include "macros/MacroLibraryFile.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "common/CStdioFileEx.h"
#include "common/LineFields.h"
#include "common/NumberParse.h"
#include "common/Utf16.h"
#include "macros/MacroPlayback.h"

namespace varlo {

namespace {
// Each step is four bytes, written as eight hex digits.
constexpr size_t kAllActionDigits = MACRO_ACTION_MAX * 8;

// Reads lines with a one-line pushback: joinBrokenName has to read the line after a name to know
// it ended, and keeps that line in pending for next().
struct Reader {
    CStdioFileEx& file;
    std::u16string line;
    std::optional<std::u16string> pending = {};

    // False at end of file or on a read error; callers tell these apart with file.failed().
    bool next() {
        if (pending) {
            line = std::move(*pending);
            pending.reset();
            return true;
        }
        return file.ReadString(line);
    }
    // After a name line: the lines that follow it without any '=' are that name, broken by line
    // breaks an earlier version let into it (every other line has an '='). Joined with the
    // break kept, for the caller to make a space of and say so.
    void joinBrokenName() {
        std::u16string following;
        // If the file ends here, pending stays empty and the next read reports the end.
        while (file.ReadString(following)) {
            if (following.find(u'=') != std::u16string::npos) {
                pending = std::move(following);
                return;
            }
            line += u'\n';
            // A continuation that reads as a lone line break adds only the break; e.g. lines "a"
            // and "b" give "a\nb".
            if (following != u"\n") {
                line += following;
            }
        }
    }
    // The decimal value after the first '='; false when there is no line, no '=', or (unless
    // `emptyIsZero`) nothing after it. An empty number is 0, as everywhere in the files.
    bool nextDecimal(int64_t& value, bool emptyIsZero = false) {
        // Requires a line with '=' and, unless emptyIsZero, a non-empty value after it.
        std::u16string_view text;
        if (!next() || !valueAfterEquals(line, text, 0, !emptyIsZero)) {
            return false;
        }
        value = parseDecimal(text);
        return true;
    }
};

void writeItem(CStdioFileEx& file, const MacroItem& item, const MacroItemLocation& location) {
    // One tab per stage before every key; reading looks only after the first '=', so the
    // indentation does not change parsing.
    const std::u16string tabs(static_cast<size_t>(location.stage), u'\t');
    file.WriteString(tabs + u"++++++++MacroItemName=" + item.name + u"\n");
    file.WriteString(tabs + u"MacroItemLocation:" + LocationText(location) + u"\n");
    file.WriteString(tabs + u"MacroItemIsFolder=" + decimalText(item.isFolder) + u"\n");
    file.WriteString(tabs + u"MacroItemFolderIsOpen=" + decimalText(item.isOpen) + u"\n");
    // The six macro lines are written only for an item with a MacroKey; readItems expects them
    // exactly when MacroItemIsFolder is 0.
    if (!item.macro) {
        return;
    }
    const MacroKey& macro = *item.macro;
    file.WriteString(tabs + u"MacroKeyIndex=" + decimalText(macro.MacroKeyIndex) + u"\n");
    file.WriteString(tabs + u"MacroKeyLoopType=" + decimalText(macro.MacroKeyLoopType) + u"\n");
    file.WriteString(tabs + u"MacroKeyLoopNum=" + decimalText(macro.MacroKeyLoopNum) + u"\n");
    file.WriteString(tabs + u"MacroActionNum=" + decimalText(macro.MacroActionNum) + u"\n");
    file.WriteString(tabs + u"MacroCommandActionNum=" + decimalText(macro.MacroCommandActionNum) +
                     u"\n");
    file.WriteString(tabs + u"AllAction=" + AllActionText(macro) + u"\n");
}

// An item that could not go where the file put it, with the file's location kept so its parent can
// still be found.
struct Misplaced {
    MacroItemLocation location; // as the file gives it
    MacroItem item;
};

// The first free place in the list under `parent` (stage -1: the top level).
std::optional<MacroItemLocation> firstFree(MacroLibrary& library, const MacroItemLocation& parent) {
    // Stage -1 gives the top level through SiblingList; stage 0 gives that folder's level-1 row;
    // stage 1 allocates a level-2 list through the mutable ChildList; stage 2 has no children and
    // yields nullopt.
    const MacroItem* list =
        parent.stage < 0 ? library.SiblingList(parent) : library.ChildList(parent);
    for (int32_t slot = 0; list != nullptr && slot < FOLDER_SLOTS; ++slot) {
        if (list[slot].isFree()) {
            // Example: parent {0, 3, 0, 0} with slot 7 free gives {1, 3, 7, 0}; a top-level place
            // starts from none so its other indexes are 0.
            MacroItemLocation at = parent.stage < 0 ? MacroItemLocation{} : parent;
            at.stage = parent.stage + 1;
            (at.stage == 0   ? at.stage0Index
             : at.stage == 1 ? at.stage1Index
                             : at.stage2Index) = slot;
            return at;
        }
    }
    return std::nullopt;
}

using PlaceKey = std::tuple<int32_t, int32_t, int32_t>; // stage, stage0Index, stage1Index

// Where a misplaced item's parent is now: the folder the file names (followed to its new place
// when it moved), or the top level when there is no such folder.
MacroItemLocation parentOf(const MacroLibrary& library, const MacroItemLocation& at,
                           const std::map<PlaceKey, MacroItemLocation>& movedFolders) {
    // The key takes stage1Index as it stands, which is 0 for a stage-0 lookup, matching how
    // placeMisplaced stores keys.
    auto newPlace = [&](const MacroItemLocation& original) {
        const auto found =
            movedFolders.find({original.stage, original.stage0Index, original.stage1Index});
        return found != movedFolders.end() ? found->second : original;
    };
    // Top-level items and malformed stages have no parent folder.
    if (at.stage != 1 && at.stage != 2) {
        return MacroItemLocation::none();
    }
    const MacroItemLocation parent = at.stage == 1
                                         ? newPlace({0, at.stage0Index, 0, 0})
                                         : newPlace({1, at.stage0Index, at.stage1Index, 0});
    // Lowers the stage while keeping the indexes, so a level-1 parent and its top-level folder
    // must both exist and be folders; an out-of-range index gives null and so the top level.
    for (MacroItemLocation up = parent; up.stage >= 0; --up.stage) {
        const MacroItem* folder = library.ItemAt(up);
        if (folder == nullptr || folder->isFree() || folder->isFolder == 0) {
            return MacroItemLocation::none();
        }
    }
    return parent;
}

// Puts every misplaced item in file order, so that a moved folder's children follow it.
void placeMisplaced(MacroLibrary& library, std::vector<Misplaced>& misplaced,
                    LibraryRepairs& repairs) {
    // Keyed by a folder's location as written in the file, mapped to where it was placed.
    std::map<PlaceKey, MacroItemLocation> movedFolders;
    for (Misplaced& m : misplaced) {
        const MacroItemLocation parent = parentOf(library, m.location, movedFolders);
        std::optional<MacroItemLocation> place = firstFree(library, parent);
        // A full folder sends the item to the top level; if that is full too, the item is dropped
        // and counted as lost.
        if (!place && parent.stage >= 0) {
            place = firstFree(library, MacroItemLocation::none());
        }
        if (!place) {
            ++repairs.lost;
            continue;
        }
        // A folder whose place was outside the tree takes its children along; a duplicate's
        // children cannot be told from the first one's and stay there.
        if (m.item.isFolder != 0 && !m.location.isValid() && m.location.stage < 2) {
            movedFolders[{m.location.stage, m.location.stage0Index,
                          m.location.stage == 1 ? m.location.stage1Index : 0}] = *place;
        }
        // place comes from firstFree, so it is valid and free.
        library.PlaceItem(*place, std::move(m.item));
        ++repairs.moved;
    }
}
} // namespace

// Covers recounted steps and identifier repairs only; moved, lost and mended counts are not
// mentioned. Empty when there is nothing to report, otherwise prefixed with the file name.
// Example: recounted {"A", "B"} starts "2 macros (A, ...)".
std::string DescribeCountRepairs(const std::string& file, const LibraryRepairs& repairs) {
    std::string text;
    if (!repairs.recounted.empty()) {
        const size_t n = repairs.recounted.size();
        text = std::to_string(n) + (n == 1 ? " macro (" : " macros (") +
               toUtf8(repairs.recounted.front()) + (n > 1 ? ", ..." : "") +
               ") stored a command count that disagrees with " + (n == 1 ? "its" : "their") +
               " steps; the count of the steps is used, so the mouse plays every step listed";
    }
    // When both apply, only the renumbering is reported.
    if (repairs.renumbered > 0) {
        text += (text.empty() ? "" : "; ") + std::to_string(repairs.renumbered) +
                (repairs.renumbered == 1 ? " macro shared its id" : " macros shared their ids") +
                " with one before; each got a new id";
    } else if (repairs.counterRaised) {
        text += (text.empty() ? "" : "; ") +
                std::string("the id counter was below the ids in use; new macros now get new ids");
    }
    return text.empty() ? text : file + ": " + text;
}

std::u16string LocationText(const MacroItemLocation& location) {
    // e.g. {1, 3, 7, 0} gives "stage=1;stage0Index=3;stage1Index=7;stage2Index=0;", the form
    // ParseLocation reads.
    return u"stage=" + decimalText(location.stage) + u";stage0Index=" +
           decimalText(location.stage0Index) + u";stage1Index=" +
           decimalText(location.stage1Index) + u";stage2Index=" +
           decimalText(location.stage2Index) + u";";
}

// Takes the first four '=' in order, whatever the key names, each value ending at the next ';' or
// the line end. Each '=' needs at least one character after it. Values are cut to 32 bits; range
// checks are left to isValid.
bool ParseLocation(std::u16string_view line, MacroItemLocation& location) {
    int32_t values[4] = {};
    size_t from = 0;
    for (int32_t& value : values) {
        size_t pos = line.find(u'=', from);
        if (pos == std::u16string_view::npos || pos + 1 >= line.size()) {
            return false;
        }
        std::u16string_view rest = line.substr(pos + 1);
        value = static_cast<int32_t>(parseDecimal(rest.substr(0, rest.find(u';'))));
        from = pos + 1;
    }
    location = {values[0], values[1], values[2], values[3]};
    return true;
}

std::u16string AllActionText(const MacroKey& macro) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    // Every slot, also those beyond the count: the file's line keeps its fixed width.
    std::u16string text(kAllActionDigits, u'0');
    size_t pos = 0;
    // Steps are written from the start, four bytes each, high nibble first; positions no step
    // fills keep their zeros.
    for (MacroAction step : macro.StoredSlots()) {
        for (int b = 0; b < 4; ++b) {
            uint8_t byte = actionByte(step, b);
            text[pos++] = kHex[byte >> 4];
            text[pos++] = kHex[byte & 0xF];
        }
    }
    return text;
}

bool ParseAllAction(std::u16string_view text, MacroKey& macro) {
    // Only the fixed width is accepted. Trailing all-zero steps are not stored, so the macro keeps
    // slots up to its last non-zero step, zero steps between included; e.g. steps 0 and 2 non-zero
    // give three slots.
    if (text.size() != kAllActionDigits) {
        return false;
    }
    size_t stored = MACRO_ACTION_MAX;
    while (stored > 0 && text.substr(8 * (stored - 1), 8) == u"00000000") {
        --stored;
    }
    std::vector<MacroAction> slots(stored);
    for (size_t i = 0; i < stored; ++i) {
        const size_t at = 8 * i;
        slots[i] = makeAction(hexByteAt(text, at), hexByteAt(text, at + 2), hexByteAt(text, at + 4),
                              hexByteAt(text, at + 6));
    }
    macro.SetSlots(std::move(slots));
    return true;
}

namespace {
void writeLibrary(CStdioFileEx& file, const MacroLibrary& library,
                  const MacroItemLocation& selectionLine) {
    // Line order is what readItems expects: header, counter, selection, then item blocks.
    file.WriteString(u"[MacroLibrary]\n");
    file.WriteString(u"MacroKeyIndex=" + decimalText(library.nextMacroKeyIndex) + u"\n");
    file.WriteString(u"Select Locaton:" + LocationText(selectionLine) + u"\n");
    library.ForEachItemInFileOrder(
        [&file](const MacroItem& item, const MacroItemLocation& at) { writeItem(file, item, at); });
    // Closed here, so callers take bytes or fingerprint only after all output is written.
    file.Close();
}
} // namespace

// The text is built in memory; WriteLibraryFile writes these same bytes.
std::string LibraryFileBytes(const MacroLibrary& library, const MacroItemLocation& selectionLine) {
    CStdioFileEx file;
    file.OpenMemoryOutput();
    writeLibrary(file, library, selectionLine);
    return file.TakeOutput();
}

// The same text as LibraryFileBytes, reduced to a fingerprint.
Fingerprint LibraryFingerprint(const MacroLibrary& library,
                               const MacroItemLocation& selectionLine) {
    CStdioFileEx file;
    file.OpenFingerprintOutput();
    writeLibrary(file, library, selectionLine);
    return file.OutputFingerprint();
}

SaveResult WriteLibraryFile(const std::filesystem::path& path, const MacroLibrary& library,
                            const MacroItemLocation& selectionLine, FileFingerprints* prints) {
    return WriteRecorded(path, LibraryFileBytes(library, selectionLine), prints);
}

bool ReadLibraryFile(const std::filesystem::path& path, MacroLibrary& destination,
                     MacroItemLocation& selectionLine, FileFingerprints* prints,
                     LibraryRepairs* repairs) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::kReadFlags, kLibraryFileLimit)) {
        // Only a missing file is recorded; other open failures record nothing.
        if (prints != nullptr && file.failure().error == ENOENT) {
            // No file yet: one that appears later is another program's.
            prints->Record(path, Fingerprint::Absent(),
                           LibraryFingerprint(destination, MacroItemLocation::none()));
        }
        return false;
    }
    // A failed read leaves what was parsed, already repaired, in destination and records no
    // fingerprint.
    if (!ReadLibraryFile(file, destination, selectionLine, repairs)) {
        return false;
    }
    if (prints != nullptr) {
        // The library side is fingerprinted with the none selection, as in the missing-file
        // branch.
        prints->Record(path, file.FingerprintToEnd(),
                       LibraryFingerprint(destination, MacroItemLocation::none()));
    }
    return true;
}

namespace {
bool readItems(CStdioFileEx& file, MacroLibrary& destination, MacroItemLocation& selectionLine,
               std::vector<Misplaced>& misplaced, std::vector<std::u16string>& recounted,
               int& namesMended);

// Buttons find a macro by its identifier, the first in the search order: a later macro with the
// same one gets a new identifier, and new macros never take one in use.
void repairIdentifiers(MacroLibrary& library, LibraryRepairs& repairs) {
    // Locations are gathered once so both passes below see the same order: file order, which
    // visits levels in the same order as FindMacroByIndex.
    std::vector<MacroItemLocation> macros;
    library.ForEachItemInFileOrder([&macros](const MacroItem& item, const MacroItemLocation& at) {
        if (item.isFolder == 0 && item.macro) {
            macros.push_back(at);
        }
    });
    int64_t highest = 0;
    for (const MacroItemLocation& at : macros) {
        highest = std::max<int64_t>(highest, library.ItemAt(at)->macro->MacroKeyIndex);
    }
    // The counter is raised before renumbering so new identifiers start above every one in use; it
    // is capped at INT32_MAX.
    if (library.nextMacroKeyIndex <= highest) {
        library.nextMacroKeyIndex = static_cast<int32_t>(std::min<int64_t>(highest + 1, INT32_MAX));
        repairs.counterRaised = true;
    }
    std::unordered_set<uint32_t> seen;
    for (const MacroItemLocation& at : macros) {
        MacroKey& macro = *library.ItemAt(at)->macro;
        // The first occurrence keeps its identifier and later ones take the counter's value.
        // Example: ids 4, 7, 4 with counter 5: the counter becomes 8, the second 4 becomes 8, the
        // counter 9, one macro is renumbered and counterRaised is set.
        if (seen.insert(macro.MacroKeyIndex).second) {
            continue;
        }
        macro.MacroKeyIndex = static_cast<uint32_t>(library.nextMacroKeyIndex);
        // The counter does not go past INT32_MAX.
        library.nextMacroKeyIndex += library.nextMacroKeyIndex < INT32_MAX ? 1 : 0;
        ++repairs.renumbered;
    }
}
} // namespace

// Placement and identifier repair run even when reading stopped early, so items read before the
// stop are kept; the result tells whether the whole file was read.
bool ReadLibraryFile(CStdioFileEx& file, MacroLibrary& destination,
                     MacroItemLocation& selectionLine, LibraryRepairs* repairs) {
    std::vector<Misplaced> misplaced;
    LibraryRepairs done;
    const bool whole =
        readItems(file, destination, selectionLine, misplaced, done.recounted, done.namesMended);
    // Only once every item the file places well is in: a misplaced one takes a free place.
    placeMisplaced(destination, misplaced, done);
    repairIdentifiers(destination, done);
    if (repairs != nullptr) {
        *repairs = done;
    }
    return whole;
}

namespace {
bool readItems(CStdioFileEx& file, MacroLibrary& destination, MacroItemLocation& selectionLine,
               std::vector<Misplaced>& misplaced, std::vector<std::u16string>& recounted,
               int& namesMended) {
    // The old tree goes first; counter and selection are overwritten from the header lines below.
    destination.ClearLibrary();
    Reader reader{file, {}};
    if (!reader.next() || reader.line != u"[MacroLibrary]") {
        return false;
    }
    int64_t number = 0;
    // The counter line must have a non-empty value.
    if (!reader.nextDecimal(number)) {
        return false;
    }
    // Cut to 32 bits; repairIdentifiers raises it when it is not above the identifiers read.
    destination.nextMacroKeyIndex = static_cast<int32_t>(number);
    if (!reader.next() || !ParseLocation(reader.line, selectionLine)) {
        return false;
    }
    // A file that ends after the selection line is an empty library; a read error still fails.
    if (!reader.next()) {
        return !file.failed();
    }
    for (;;) {
        MacroItem item;
        std::u16string_view name;
        // reader.line already holds the name line, read by the previous next().
        reader.joinBrokenName();
        // The name is everything after the first '=' and must not be empty.
        if (!valueAfterEquals(reader.line, name, 0, true)) {
            return false;
        }
        item.name = std::u16string(name);
        // Nothing with a control character goes on to be written somewhere.
        namesMended += ReplaceControlCharacters(item.name) ? 1 : 0;
        MacroItemLocation location;
        if (!reader.next() || !ParseLocation(reader.line, location)) {
            return false;
        }
        int64_t isFolder = 0;
        int64_t isOpen = 0;
        if (!reader.nextDecimal(isFolder) || !reader.nextDecimal(isOpen)) {
            return false;
        }
        // Folders have no macro lines, so none of the identifier or step fields are read for them.
        if (isFolder != 0) {
            item.isFolder = static_cast<int32_t>(isFolder);
            item.isOpen = static_cast<int32_t>(isOpen);
        } else {
            // A macro's isOpen is not kept.
            auto macro = std::make_unique<MacroKey>();
            // The macro's name is the mended one.
            macro->name = item.name;
            int64_t fields[5] = {};
            for (int64_t& field : fields) {
                // Here an empty value reads as 0, unlike the counter and folder lines.
                if (!reader.nextDecimal(field, true)) {
                    return false;
                }
            }
            macro->MacroKeyIndex = static_cast<uint32_t>(fields[0]);
            // Loop type and count are cut to 8 bits.
            macro->MacroKeyLoopType = static_cast<uint8_t>(fields[1]);
            macro->MacroKeyLoopNum = static_cast<uint8_t>(fields[2]);
            // More steps than slots would index past the step array everywhere they are used.
            macro->MacroActionNum =
                static_cast<uint32_t>(std::clamp<int64_t>(fields[3], 0, MACRO_ACTION_MAX));
            std::u16string_view steps;
            // The steps line needs a non-empty value of exactly kAllActionDigits digits.
            if (!reader.next() || !valueAfterEquals(reader.line, steps, 0, false) ||
                !ParseAllAction(steps, *macro)) {
                return false;
            }
            // The count always follows the steps: a file's other count would play a cut macro.
            macro->MacroCommandActionNum = CommandCountOf(*macro);
            // The recorded names feed the recount message of DescribeCountRepairs.
            if (fields[4] != macro->MacroCommandActionNum) {
                recounted.push_back(item.name);
            }
            item.macro = std::move(macro);
        }
        // The mutable ItemAt allocates the list of a valid stage-2 location. An invalid location
        // gives null and an occupied one means a duplicate; both are set aside for placeMisplaced.
        const MacroItem* taken = destination.ItemAt(location);
        if (taken != nullptr && taken->isFree()) {
            destination.PlaceItem(location, std::move(item));
        } else {
            misplaced.push_back({location, std::move(item)});
        }
        // End of file right after an item is a complete read; a read error is not.
        if (!reader.next()) {
            return !file.failed();
        }
    }
}
} // namespace

} // namespace varlo
