// Importing macro files into the library as the macro manager and varloctl do: one macro from an
// ".mkf" (the item its selection line names) or the items of an ".mbf" from its selection on,
// into the library's current selection. A file that does not read, or names nothing, changes
// nothing. Steps arrive as the file holds them (a delay longer than the mouse waits too).
#pragma once

#include <filesystem>

#include "macros/MacroLibrary.h"

namespace varlo {

enum class ImportStatus {
    Imported,   // something was added; `last` is where the selection ends
    Unreadable, // not a library file (or not readable): nothing changed
    NoItem,     // the file's selection names no item: nothing changed
    NameTaken,  // a name exists at the target (texts::NameTaken): nothing changed
    NoRoom,     // the target folder is full: nothing added
};

struct ImportResult {
    ImportStatus status = ImportStatus::NoItem;
    int added = 0; // items added, folders and macros
    // Added macros whose file stored a command count other than their steps give: they play
    // every step they list (the manager says so, texts::MacroCountMismatch).
    int recounted = 0;
    // Names of the file that held a line break or another control character: read with a
    // space for each.
    int namesMended = 0;
};

// The target is `library.selection`; afterwards the selection is the last item added (or the
// target when nothing was added), and a target folder is open.
ImportResult ImportMacroFile(MacroLibrary& library, const std::filesystem::path& file);
ImportResult ImportLibraryFile(MacroLibrary& library, const std::filesystem::path& file);

// A new macro takes an imported one's content; its identifier stays its own.
void CopyMacroContent(MacroKey& target, const MacroKey& source);

} // namespace varlo
