/*
 * Imports from a library file by reading it whole into a scratch MacroLibrary and checking it
 * first. Only then are items added to the real library through AddMacroAtSelection and
 * AddFolderAtSelection. Each of these takes a location and moves it to the new item. An add counts
 * only when it returns 0 and the location changed. Said counts, over one import, the added macros
 * whose names are in the reader's recount list. An import that adds nothing leaves
 * library.selection as it was; otherwise it ends on the last item added.
 */
#include "macros/LibraryImport.h"

#include <algorithm>

#include "macros/MacroLibraryFile.h"

namespace varlo {

namespace {

bool isFolder(const MacroItem* item) {
    // A free slot is never treated as a folder, whatever its isFolder byte holds.
    return item != nullptr && !item->isFree() && item->isFolder != 0;
}

// What the import says of the macros it added: counts the file had other than the steps give.
struct Said {
    int recounted = 0;
    // Points at the reader's LibraryRepairs list, which must outlive this Said; null makes Added
    // count nothing.
    const std::vector<std::u16string>* recountedNames = nullptr;

    // Matches by name only, so every added macro bearing a listed name is counted.
    void Added(const std::u16string& name) {
        if (recountedNames != nullptr && std::find(recountedNames->begin(), recountedNames->end(),
                                                   name) != recountedNames->end()) {
            ++recounted;
        }
    }
};

// Adds a macro with the source's content at `at` (a folder adds inside); true when added.
bool addMacro(MacroLibrary& library, const MacroItem& source, MacroItemLocation& at, Said& said) {
    const MacroItemLocation before = at;
    // The unchanged-location test catches an add that reports success but placed nothing; callers
    // treat that as no room.
    if (library.AddMacroAtSelection(source.name, at) != 0 || at == before) {
        return false;
    }
    MacroItem* added = library.ItemAt(at);
    // Content is copied only when both items have a macro. The item still counts as added without
    // one, but Said is not told.
    if (added != nullptr && added->macro && source.macro) {
        CopyMacroContent(*added->macro, *source.macro);
        said.Added(source.name);
    }
    return true;
}

bool addFolder(MacroLibrary& library, const std::u16string& name, MacroItemLocation& at) {
    const MacroItemLocation before = at;
    return library.AddFolderAtSelection(name, at) == 0 && !(at == before);
}

// The macros of a source folder's children, up to its first free slot, into `folder`.
int addMacroChildren(MacroLibrary& library, const MacroItem* children,
                     const MacroItemLocation& folder, MacroItemLocation& last, Said& said) {
    int added = 0;
    // Stops at the first free slot, so children after a gap are never imported. Child folders are
    // skipped along with their contents.
    for (int slot = 0; children != nullptr && slot < FOLDER_SLOTS && !children[slot].isFree();
         ++slot) {
        if (children[slot].isFolder != 0) {
            continue;
        }
        // Every add starts again from the folder's own location, so each macro is placed inside
        // that folder.
        MacroItemLocation at = folder;
        if (addMacro(library, children[slot], at, said)) {
            last = at;
            ++added;
        }
    }
    return added;
}

} // namespace

void CopyMacroContent(MacroKey& target, const MacroKey& source) {
    // The whole key is assigned, then the target's own MacroKeyIndex is restored. Name, slots,
    // counts and repeat settings all come from the source.
    const uint32_t index = target.MacroKeyIndex;
    target = source;
    target.MacroKeyIndex = index;
}

ImportResult ImportMacroFile(MacroLibrary& library, const std::filesystem::path& file) {
    ImportResult result;
    MacroLibrary scratch;
    MacroItemLocation named;
    LibraryRepairs repairs;
    const bool readable = ReadLibraryFile(file, scratch, named, nullptr, &repairs);
    // namesMended is reported even when the file turns out unreadable.
    result.namesMended = repairs.namesMended;
    if (!readable) {
        result.status = ImportStatus::Unreadable;
        return result;
    }
    Said said{0, &repairs.recounted};
    const MacroItem* source = named.isValid() ? scratch.ItemAt(named) : nullptr;
    if (source == nullptr || source->isFree()) {
        result.status = ImportStatus::NoItem;
        return result;
    }
    const MacroItemLocation target = library.selection;
    MacroItemLocation at = target;
    // This single add both tests the name and places the new macro; any nonzero result is reported
    // as NameTaken.
    if (library.AddMacroAtSelection(source->name, at) != 0) {
        result.status = ImportStatus::NameTaken;
        return result;
    }
    // The target folder is opened even when the add then proves to have placed nothing (NoRoom).
    if (MacroItem* folder = library.ItemAt(target); isFolder(folder)) {
        folder->isOpen = 1;
    }
    if (at == target) {
        result.status = ImportStatus::NoRoom;
        return result;
    }
    // A folder named by the file gives an empty macro of its name.
    if (source->isFolder == 0 && source->macro) {
        CopyMacroContent(*library.ItemAt(at)->macro, *source->macro);
        said.Added(source->name);
        // recounted is set only on this path; a folder source leaves it at 0.
        result.recounted = said.recounted;
    }
    library.selection = at;
    result.status = ImportStatus::Imported;
    result.added = 1;
    return result;
}

ImportResult ImportLibraryFile(MacroLibrary& library, const std::filesystem::path& file) {
    ImportResult result;
    MacroLibrary scratch;
    MacroItemLocation from;
    LibraryRepairs repairs;
    const bool readable = ReadLibraryFile(file, scratch, from, nullptr, &repairs);
    result.namesMended = repairs.namesMended;
    if (!readable) {
        result.status = ImportStatus::Unreadable;
        return result;
    }
    Said said{0, &repairs.recounted};
    // A stage of -1 goes on with first = 0; any other location must be valid.
    if (from.stage != -1 && !from.isValid()) {
        result.status = ImportStatus::NoItem;
        return result;
    }
    const MacroItemLocation target = library.selection;
    const MacroItem* targetItem = library.ItemAt(target);
    const bool targetIsFolder = isFolder(targetItem);

    // The source list: the list that holds F's item, from F's slot to its first free slot.
    const MacroItem* list = scratch.SiblingList(from);
    int first = 0;
    if (from.stage == 0) {
        first = from.stage0Index;
    } else if (from.stage == 1) {
        first = from.stage1Index;
    } else if (from.stage == 2) {
        first = from.stage2Index;
    }
    std::vector<const MacroItem*> sourceList;
    // E.g. a selection at slot 3 of a list whose slots 0..5 are used gives the items of slots 3, 4
    // and 5.
    for (int slot = first; list != nullptr && slot < FOLDER_SLOTS && !list[slot].isFree(); ++slot) {
        sourceList.push_back(&list[slot]);
    }
    if (sourceList.empty()) {
        result.status = ImportStatus::NoItem;
        return result;
    }
    const MacroItem* atFrom = from.stage >= 0 ? scratch.ItemAt(from) : nullptr;
    const bool fromIsFolder = isFolder(atFrom);
    std::vector<const MacroItem*> candidates = sourceList;
    // A selected folder going to a target that is not a folder brings only that folder and its
    // contents. Otherwise every item from the selected slot on is a candidate.
    if (fromIsFolder && !targetIsFolder) {
        candidates = {atFrom};
    }
    // Any name that exists at the target refuses the whole import.
    const std::vector<const MacroItem*> tested =
        fromIsFolder ? std::vector<const MacroItem*>{atFrom} : sourceList;
    // When the file selected a folder, only that folder's name is tested, even when its later
    // siblings are imported too.
    for (const MacroItem* item : tested) {
        if (library.NameExistsAtTarget(item->name, target)) {
            result.status = ImportStatus::NameTaken;
            return result;
        }
    }
    if (targetIsFolder) {
        library.ItemAt(target)->isOpen = 1;
    }
    MacroItemLocation last = target;
    for (const MacroItem* candidate : candidates) {
        // Each candidate starts from the target, so each add is placed relative to it.
        MacroItemLocation at = target;
        if (candidate->isFolder == 0) {
            if (addMacro(library, *candidate, at, said)) {
                last = at;
                ++result.added;
            }
            continue;
        }
        const MacroItemLocation sourceAt = [&] {
            MacroItemLocation where = from.stage >= 0 ? from : MacroItemLocation{0, 0, 0, 0};
            // The candidate's slot comes from its pointer offset in the source list and is written
            // into the location's index for its stage, giving the folder's own location in
            // scratch.
            const auto index = static_cast<int>(candidate - list);
            if (where.stage == 0) {
                where.stage0Index = index;
            } else if (where.stage == 1) {
                where.stage1Index = index;
            } else {
                where.stage2Index = index;
            }
            return where;
        }();
        const MacroItem* children = scratch.ChildList(sourceAt);
        if (targetIsFolder) {
            // Inside a top-level folder a folder keeps its macros; one level deeper it cannot go.
            if (target.stage != 0 || !addFolder(library, candidate->name, at)) {
                continue;
            }
            last = at;
            ++result.added;
            result.added += addMacroChildren(library, children, at, last, said);
            continue;
        }
        // Outside a folder the new folder is placed from MacroItemLocation::none() instead of the
        // target, and its child folders keep one more level of macros.
        at = MacroItemLocation::none();
        if (!addFolder(library, candidate->name, at)) {
            continue;
        }
        last = at;
        ++result.added;
        const MacroItemLocation folder = at;
        for (int slot = 0; children != nullptr && slot < FOLDER_SLOTS && !children[slot].isFree();
             ++slot) {
            MacroItemLocation inner = folder;
            if (children[slot].isFolder == 0) {
                if (addMacro(library, children[slot], inner, said)) {
                    last = inner;
                    ++result.added;
                }
                continue;
            }
            if (!addFolder(library, children[slot].name, inner)) {
                continue;
            }
            last = inner;
            ++result.added;
            MacroItemLocation childAt = sourceAt;
            // The child folder's source location is its parent's one stage deeper with that slot
            // filled in: under a stage-0 folder it is stage 1, otherwise stage 2.
            childAt.stage = sourceAt.stage + 1;
            if (childAt.stage == 1) {
                childAt.stage1Index = slot;
            } else {
                childAt.stage2Index = slot;
            }
            result.added +=
                addMacroChildren(library, scratch.ChildList(childAt), inner, last, said);
        }
    }
    library.selection = last;
    result.recounted = said.recounted;
    // When every candidate failed to place, added stays 0 and the result is NoRoom, including when
    // folders were refused by the stage test.
    result.status = result.added > 0 ? ImportStatus::Imported : ImportStatus::NoRoom;
    return result;
}

} // namespace varlo
