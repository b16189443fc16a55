/*
 * Stores a three-level tree of macros and folders in fixed slot arrays: 60 top-level items, a flat
 * vector of 60 children per top slot indexed s0 * 60 + s1, and a 60-slot list per level-1 slot
 * that is allocated on first mutable use. Every operation addresses items through a
 * MacroItemLocation whose stage picks the level, and ItemAt, SiblingList and ChildList turn it
 * into a pointer. Adding fills the first free slot of the list chosen from the selection, and
 * deleting shifts later siblings forward so no gap is left behind. The row walk stops at the first
 * free slot of each list. touchedTop_ bounds the top slots that copying, clearing and file-order
 * iteration visit; adding and placing raise it and only clearing lowers it.
 */
#include "macros/MacroLibrary.h"

#include <algorithm>
#include <utility>

namespace varlo {

namespace {
constexpr size_t kSlots = FOLDER_SLOTS;

// True for 0 through 59, so negative or oversized indexes from a file or a default location fail
// here before any vector is indexed.
bool inRange(int32_t slot) {
    return slot >= 0 && slot < FOLDER_SLOTS;
}

// Leaves items [first, first + count) as free, macro-less, non-folder and closed, resetting only
// those that differ; the caller keeps first + count within the vector.
void resetRange(std::vector<MacroItem>& items, size_t first, size_t count) {
    for (size_t i = first; i < first + count; ++i) {
        if (!items[i].isFree() || items[i].macro || items[i].isFolder != 0 ||
            items[i].isOpen != 0) {
            items[i].reset();
        }
    }
}

// Moves [from, end) one block of `block` items towards the front and frees the last block.
void shiftBack(std::vector<MacroItem>& items, size_t from, size_t end, size_t block) {
    // Requires from >= block. The freed tail is reset after the move because a moved-from name is
    // left in an unspecified state and a non-empty name would read as an occupied slot. Example:
    // deleting top slot 3 passes from 4, end 60, block 1, so slots 4..59 land in 3..58 and slot 59
    // is freed.
    std::move(items.begin() + static_cast<std::ptrdiff_t>(from),
              items.begin() + static_cast<std::ptrdiff_t>(end),
              items.begin() + static_cast<std::ptrdiff_t>(from - block));
    resetRange(items, end - block, block);
}

// Scans all 60 slots, not only up to the first free one, so a name after a gap left by PlaceItem
// is still found.
bool listHasName(const MacroItem* list, const std::u16string& name) {
    for (size_t i = 0; i < kSlots; ++i) {
        if (list[i].name == name) {
            return true;
        }
    }
    return false;
}
} // namespace

// Only the indexes the stage uses are checked; the deeper ones may hold anything. Stage -1 and any
// stage above 2 are invalid.
bool MacroItemLocation::isValid() const {
    switch (stage) {
    case 0:
        return inRange(stage0Index);
    case 1:
        return inRange(stage0Index) && inRange(stage1Index);
    case 2:
        return inRange(stage0Index) && inRange(stage1Index) && inRange(stage2Index);
    default:
        return false;
    }
}

// level2_ starts as 3600 null pointers; each list is made only when a mutable lookup first needs
// it.
MacroLibrary::MacroLibrary()
    : level0_(kSlots), level1_(kSlots * kSlots), level2_(kSlots * kSlots) {}

namespace {

// The MacroKey is copied into a new allocation, so the copy shares no macro with the source item.
MacroItem copyItem(const MacroItem& item) {
    MacroItem copy;
    copy.name = item.name;
    copy.macro = item.macro ? std::make_unique<MacroKey>(*item.macro) : nullptr;
    copy.isFolder = item.isFolder;
    copy.isOpen = item.isOpen;
    return copy;
}

} // namespace

std::unique_ptr<MacroLibrary> MacroLibrary::Copy() const {
    auto copy = std::make_unique<MacroLibrary>();
    copy->nextMacroKeyIndex = nextMacroKeyIndex;
    copy->selection = selection;
    // touchedTop_ is carried over so that clearing and the file-order walk on the copy cover the
    // same range.
    copy->touchedTop_ = touchedTop_;
    // Only the touched top slots can hold anything below them.
    const size_t top = static_cast<size_t>(touchedTop_);
    for (size_t s0 = 0; s0 < top; ++s0) {
        copy->level0_[s0] = copyItem(level0_[s0]);
        for (size_t s1 = 0; s1 < kSlots; ++s1) {
            const size_t list = s0 * kSlots + s1;
            copy->level1_[list] = copyItem(level1_[list]);
            // Only allocated level-2 lists are copied; a missing one keeps reading as free slots
            // in the copy.
            if (level2_[list]) {
                copy->level2_[list] = std::make_unique<ItemList>();
                for (size_t s2 = 0; s2 < kSlots; ++s2) {
                    (*copy->level2_[list])[s2] = copyItem((*level2_[list])[s2]);
                }
            }
        }
    }
    return copy;
}

const MacroItem* MacroLibrary::Level2List(size_t list) const {
    // One shared list of free items lets const readers index any level-2 slot without allocating.
    static const ItemList kFree{};
    const auto& items = level2_[list];
    return items ? items->data() : kFree.data();
}

// Allocates on first use, so a stage-2 lookup through any mutable path creates the list even when
// it is only read. Requires list < 3600.
MacroItem* MacroLibrary::MutableLevel2List(size_t list) {
    auto& items = level2_[list];
    if (!items) {
        items = std::make_unique<ItemList>();
    }
    return items->data();
}

// Null for an invalid location; otherwise a pointer into level0_, level1_ or the level-2 list of
// (s0, s1). This const path never allocates.
const MacroItem* MacroLibrary::ItemAt(const MacroItemLocation& location) const {
    if (!location.isValid()) {
        return nullptr;
    }
    switch (location.stage) {
    case 0:
        return &level0_[static_cast<size_t>(location.stage0Index)];
    case 1:
        return &level1_[index1(location.stage0Index, location.stage1Index)];
    default:
        return &Level2List(index1(location.stage0Index,
                                  location.stage1Index))[static_cast<size_t>(location.stage2Index)];
    }
}

MacroItem* MacroLibrary::ItemAt(const MacroItemLocation& location) {
    // Stage 2 must go through MutableLevel2List so the returned slot is an owned list that can be
    // written; the other stages already point into owned vectors.
    if (location.isValid() && location.stage == 2) {
        return &MutableLevel2List(index1(
            location.stage0Index, location.stage1Index))[static_cast<size_t>(location.stage2Index)];
    }
    return const_cast<MacroItem*>(std::as_const(*this).ItemAt(location));
}

const MacroItem* MacroLibrary::SiblingList(const MacroItemLocation& location) const {
    // Only the parent indexes are checked, not the item's own. Stage 0, stage -1 and any other
    // stage give the top-level list. Example: {1, 4, 9, 0} gives the 60 level-1 slots starting at
    // index 240.
    switch (location.stage) {
    case 1:
        if (inRange(location.stage0Index)) {
            return &level1_[index1(location.stage0Index, 0)];
        }
        return nullptr;
    case 2:
        if (inRange(location.stage0Index) && inRange(location.stage1Index)) {
            return Level2List(index1(location.stage0Index, location.stage1Index));
        }
        return nullptr;
    default:
        return level0_.data();
    }
}

MacroItem* MacroLibrary::SiblingList(const MacroItemLocation& location) {
    // A stage-2 location whose list does not exist yet gets one allocated here.
    if (location.stage == 2 && inRange(location.stage0Index) && inRange(location.stage1Index)) {
        return MutableLevel2List(index1(location.stage0Index, location.stage1Index));
    }
    return const_cast<MacroItem*>(std::as_const(*this).SiblingList(location));
}

// Stage 0 gives the level1_ row of s0, stage 1 its level-2 list; a stage-2 item cannot have
// children, so null.
const MacroItem* MacroLibrary::ChildList(const MacroItemLocation& location) const {
    if (!location.isValid()) {
        return nullptr;
    }
    if (location.stage == 0) {
        return &level1_[index1(location.stage0Index, 0)];
    }
    if (location.stage == 1) {
        return Level2List(index1(location.stage0Index, location.stage1Index));
    }
    return nullptr;
}

MacroItem* MacroLibrary::ChildList(const MacroItemLocation& location) {
    // Only a level-1 folder's children live in a lazily allocated list, so only stage 1 needs the
    // mutable path.
    if (location.isValid() && location.stage == 1) {
        return MutableLevel2List(index1(location.stage0Index, location.stage1Index));
    }
    return const_cast<MacroItem*>(std::as_const(*this).ChildList(location));
}

// Where a new item goes for the selection `at`. `listOwner` receives the location prefix of the
// list (stage of the new item, and its parent slots). `refused` is set when a folder may not be
// created there (inside a level-1 folder).
MacroItem* MacroLibrary::TargetList(const MacroItemLocation& at, MacroItemLocation& listOwner,
                                    bool forFolder, bool& refused) {
    refused = false;
    // Defaults to the top level, with the slot to be filled in by slotLocation.
    listOwner = MacroItemLocation{0, 0, 0, 0};
    const MacroItem* selected = ItemAt(at);
    // A selected macro, a free slot, an invalid location or a stage-2 folder all fall through to
    // the top level, not to the list the selected item lives in.
    if (selected != nullptr && selected->isFolder != 0) {
        if (at.stage == 0) {
            listOwner = MacroItemLocation{1, at.stage0Index, 0, 0};
            return ChildList(at);
        }
        if (at.stage == 1) {
            // Folders are not allowed inside level-1 folders; refused makes AddFolderAtSelection
            // return without change.
            if (forFolder) {
                refused = true;
                return nullptr;
            }
            listOwner = MacroItemLocation{2, at.stage0Index, at.stage1Index, 0};
            return ChildList(at);
        }
    }
    return level0_.data();
}

namespace {
// Writes the slot into the index that matches the owner's stage, e.g. owner {2, 3, 7, 0} and slot
// 5 give {2, 3, 7, 5}.
MacroItemLocation slotLocation(const MacroItemLocation& listOwner, int slot) {
    MacroItemLocation location = listOwner;
    if (location.stage == 0) {
        location.stage0Index = slot;
    } else if (location.stage == 1) {
        location.stage1Index = slot;
    } else {
        location.stage2Index = slot;
    }
    return location;
}
} // namespace

int MacroLibrary::AddMacroAtSelection(const std::u16string& name, MacroItemLocation& at) {
    MacroItemLocation owner;
    bool refused = false;
    // forFolder is false, so refused is never set and list is never null.
    MacroItem* list = TargetList(at, owner, false, refused);
    // A taken name wins over free slots: it returns 1 and leaves `at` unchanged.
    if (listHasName(list, name)) {
        return 1;
    }
    for (int slot = 0; slot < FOLDER_SLOTS; ++slot) {
        MacroItem& item = list[slot];
        if (item.isFree()) {
            // isFree looks only at the name, so the other fields are cleared before the slot is
            // reused.
            item.reset();
            item.name = name;
            item.macro = std::make_unique<MacroKey>();
            item.macro->name = name;
            // Takes the counter's value and advances it; repairIdentifiers keeps the counter above
            // every identifier read from a file.
            item.macro->MacroKeyIndex = static_cast<uint32_t>(nextMacroKeyIndex);
            ++nextMacroKeyIndex;
            // `at` becomes the new item's location for the caller to select, and touch covers the
            // top slot it lives under.
            at = slotLocation(owner, slot);
            touch(at.stage0Index);
            return 0;
        }
    }
    // A full list also returns 0, with `at` unchanged and nothing added.
    return 0;
}

int MacroLibrary::AddFolderAtSelection(const std::u16string& name, MacroItemLocation& at) {
    MacroItemLocation owner;
    bool refused = false;
    MacroItem* list = TargetList(at, owner, true, refused);
    if (refused) {
        return 0;
    }
    if (listHasName(list, name)) {
        return 1;
    }
    for (int slot = 0; slot < FOLDER_SLOTS; ++slot) {
        MacroItem& item = list[slot];
        if (item.isFree()) {
            item.reset();
            item.name = name;
            item.isFolder = 1;
            at = slotLocation(owner, slot);
            touch(at.stage0Index);
            return 0;
        }
    }
    return 0;
}

// Removes the item with its whole subtree and moves later siblings forward one place. touchedTop_
// is not lowered.
void MacroLibrary::DeleteItem(const MacroItemLocation& location) {
    if (!location.isValid()) {
        return;
    }
    const int s0 = location.stage0Index;
    const int s1 = location.stage1Index;
    const int s2 = location.stage2Index;
    // Moves the level-2 lists [from, end) `by` places towards the front; the freed tail goes.
    auto shiftLists = [this](size_t from, size_t end, size_t by) {
        // level2_ holds pointers, so the move only transfers ownership; the vacated tail is
        // cleared explicitly.
        std::move(level2_.begin() + static_cast<std::ptrdiff_t>(from),
                  level2_.begin() + static_cast<std::ptrdiff_t>(end),
                  level2_.begin() + static_cast<std::ptrdiff_t>(from - by));
        for (size_t i = end - by; i < end; ++i) {
            level2_[i].reset();
        }
    };
    switch (location.stage) {
    case 0: {
        const size_t slot = static_cast<size_t>(s0);
        level0_[slot].reset();
        resetRange(level1_, index1(s0, 0), kSlots);
        for (size_t i = index1(s0, 0); i < index1(s0, 0) + kSlots; ++i) {
            level2_[i].reset();
        }
        // Whole rows move with their top slot, one block of 60. Example s0 = 2: row 120..179 and
        // its lists are dropped, 180..3599 move to 120..3539, and 3540..3599 become free.
        shiftBack(level0_, slot + 1, kSlots, 1);
        shiftBack(level1_, index1(s0, 0) + kSlots, level1_.size(), kSlots);
        shiftLists(index1(s0, 0) + kSlots, level2_.size(), kSlots);
        break;
    }
    case 1: {
        level1_[index1(s0, s1)].reset();
        level2_[index1(s0, s1)].reset();
        // Only the rest of this row moves. Example s0 = 1, s1 = 5: indexes 66..119 move to 65..118
        // and 119 is freed, together with their level-2 lists.
        shiftBack(level1_, index1(s0, s1) + 1, index1(s0, 0) + kSlots, 1);
        shiftLists(index1(s0, s1) + 1, index1(s0, 0) + kSlots, 1);
        break;
    }
    default: {
        // This allocates the list if none existed. A stage-2 item has no children, so only its own
        // list shifts.
        MacroItem* list = MutableLevel2List(index1(s0, s1));
        list[s2].reset();
        std::move(list + s2 + 1, list + kSlots, list + s2);
        list[kSlots - 1].reset();
        break;
    }
    }
}

void MacroLibrary::ClearLibrary() {
    // Nothing lies at or beyond touchedTop_, so only that range is reset; nextMacroKeyIndex and
    // selection are left as they are.
    const auto top = static_cast<size_t>(touchedTop_);
    resetRange(level0_, 0, top);
    resetRange(level1_, 0, top * kSlots);
    for (size_t i = 0; i < top * kSlots; ++i) {
        level2_[i].reset();
    }
    touchedTop_ = 0;
}

void MacroLibrary::CollapseAllFolders() {
    // Each list is walked only up to its first free slot, so folders after a gap keep their state.
    // Level-2 items are not changed.
    for (int s0 = 0; s0 < FOLDER_SLOTS && !level0_[static_cast<size_t>(s0)].isFree(); ++s0) {
        level0_[static_cast<size_t>(s0)].isOpen = 0;
        for (int s1 = 0; s1 < FOLDER_SLOTS && !level1_[index1(s0, s1)].isFree(); ++s1) {
            level1_[index1(s0, s1)].isOpen = 0;
        }
    }
}

bool MacroLibrary::SubtreeContainsMacro(uint32_t macroKeyIndex,
                                        const MacroItemLocation& location) const {
    // A free slot or an invalid location contains nothing.
    const MacroItem* item = ItemAt(location);
    if (item == nullptr || item->isFree()) {
        return false;
    }
    if (item->isFolder == 0) {
        return item->macro && item->macro->MacroKeyIndex == macroKeyIndex;
    }
    // A stage-2 folder gets null here and so contains nothing; the const ChildList allocates no
    // list.
    const MacroItem* children = ChildList(location);
    if (children == nullptr) {
        return false;
    }
    // All 60 child slots are searched, including those after a free slot.
    for (int slot = 0; slot < FOLDER_SLOTS; ++slot) {
        if (SubtreeContainsMacro(
                macroKeyIndex,
                slotLocation({location.stage + 1, location.stage0Index, location.stage1Index, 0},
                             slot))) {
            return true;
        }
    }
    return false;
}

bool MacroLibrary::NameExistsAmongSiblings(const std::u16string& name,
                                           const MacroItemLocation& location) const {
    // Stage -1 and stage 0 both check the top-level list.
    const MacroItem* list = SiblingList(location);
    return list != nullptr && listHasName(list, name);
}

bool MacroLibrary::NameExistsAtTarget(const std::u16string& name,
                                      const MacroItemLocation& location) const {
    MacroItemLocation owner;
    bool refused = false;
    // Uses the list AddMacroAtSelection would choose, so it tells ahead whether that add would
    // return 1 for this selection.
    const MacroItem* list =
        const_cast<MacroLibrary*>(this)->TargetList(location, owner, false, refused);
    return list != nullptr && listHasName(list, name);
}

// Pre-order walk of the rows the tree list shows: an item, then the children of an open folder.
// Each list ends at its first free slot. visit returning false stops the whole walk, not just the
// current level.
template <typename Visit> void MacroLibrary::ForEachRow(Visit&& visit) const {
    for (int s0 = 0; s0 < FOLDER_SLOTS; ++s0) {
        const MacroItem& top = level0_[static_cast<size_t>(s0)];
        if (top.isFree()) {
            return;
        }
        if (!visit(MacroItemLocation{0, s0, 0, 0})) {
            return;
        }
        // Macros and closed folders are a single row.
        if (top.isFolder == 0 || top.isOpen == 0) {
            continue;
        }
        for (int s1 = 0; s1 < FOLDER_SLOTS; ++s1) {
            const MacroItem& child = level1_[index1(s0, s1)];
            if (child.isFree()) {
                break;
            }
            if (!visit(MacroItemLocation{1, s0, s1, 0})) {
                return;
            }
            if (child.isFolder == 0 || child.isOpen == 0) {
                continue;
            }
            const MacroItem* grandchildren = Level2List(index1(s0, s1));
            for (int s2 = 0; s2 < FOLDER_SLOTS; ++s2) {
                if (grandchildren[s2].isFree()) {
                    break;
                }
                if (!visit(MacroItemLocation{2, s0, s1, s2})) {
                    return;
                }
            }
        }
    }
}

int MacroLibrary::VisibleRowCount() const {
    int rows = 0;
    ForEachRow([&rows](const MacroItemLocation&) {
        ++rows;
        return true;
    });
    return rows;
}

MacroItemLocation MacroLibrary::LocationOfRow(int row) const {
    // A row below 0 or past the last visible row leaves found as none, stage -1.
    MacroItemLocation found;
    int current = 0;
    ForEachRow([&](const MacroItemLocation& location) {
        if (current == row) {
            found = location;
            return false;
        }
        ++current;
        return true;
    });
    return found;
}

int MacroLibrary::RowOfLocation(const MacroItemLocation& location) const {
    // -1 for a location inside a closed folder, on a free slot or out of range.
    int found = -1;
    int current = 0;
    ForEachRow([&](const MacroItemLocation& candidate) {
        if (candidate == location) {
            found = current;
            return false;
        }
        ++current;
        return true;
    });
    return found;
}

void MacroLibrary::ForEachItemInFileOrder(
    const std::function<void(const MacroItem&, const MacroItemLocation&)>& visit) const {
    // Nothing lies beyond the touched top-level range.
    const auto top = static_cast<size_t>(touchedTop_);
    // Free slots are skipped, not treated as the end of a list, so items after a gap are still
    // visited.
    for (size_t i = 0; i < top; ++i) {
        if (!level0_[i].isFree()) {
            visit(level0_[i], {0, static_cast<int32_t>(i), 0, 0});
        }
    }
    for (size_t i = 0; i < top * kSlots; ++i) {
        if (!level1_[i].isFree()) {
            // A flat index decodes as s0 = i / 60, s1 = i % 60; e.g. 125 gives {1, 2, 5, 0}.
            visit(level1_[i],
                  {1, static_cast<int32_t>(i / kSlots), static_cast<int32_t>(i % kSlots), 0});
        }
    }
    for (size_t list = 0; list < top * kSlots; ++list) {
        if (!level2_[list]) {
            continue;
        }
        for (size_t s2 = 0; s2 < kSlots; ++s2) {
            const MacroItem& item = (*level2_[list])[s2];
            if (!item.isFree()) {
                visit(item, {2, static_cast<int32_t>(list / kSlots),
                             static_cast<int32_t>(list % kSlots), static_cast<int32_t>(s2)});
            }
        }
    }
}

bool MacroLibrary::PlaceItem(const MacroItemLocation& location, MacroItem item) {
    // Overwrites whatever the slot holds, occupied or not; a stage-2 location allocates its list.
    // touch keeps the new item inside the range that clearing and copying cover.
    MacroItem* slot = ItemAt(location);
    if (slot == nullptr) {
        return false;
    }
    *slot = std::move(item);
    touch(location.stage0Index);
    return true;
}

MacroItemLocation FindMacroByIndex(const MacroLibrary& library, int32_t macroKeyIndex) {
    // The identifier is compared as unsigned, as MacroKeyIndex is stored. All of level 0 is
    // searched before level 1, so a level-1 match anywhere wins over a level-2 match under an
    // earlier folder.
    auto matches = [macroKeyIndex](const MacroItem& item) {
        return item.isFolder == 0 && item.macro &&
               item.macro->MacroKeyIndex == static_cast<uint32_t>(macroKeyIndex);
    };
    for (int s0 = 0; s0 < FOLDER_SLOTS && !library.level0(s0).isFree(); ++s0) {
        if (matches(library.level0(s0))) {
            return {0, s0, 0, 0};
        }
    }
    // Every top slot's row is searched, also rows under free or non-folder top slots.
    for (int s0 = 0; s0 < FOLDER_SLOTS; ++s0) {
        for (int s1 = 0; s1 < FOLDER_SLOTS && !library.level1(s0, s1).isFree(); ++s1) {
            if (matches(library.level1(s0, s1))) {
                return {1, s0, s1, 0};
            }
        }
    }
    for (int s0 = 0; s0 < FOLDER_SLOTS; ++s0) {
        for (int s1 = 0; s1 < FOLDER_SLOTS; ++s1) {
            // level2() reads through the const Level2List, so this search allocates nothing.
            for (int s2 = 0; s2 < FOLDER_SLOTS && !library.level2(s0, s1, s2).isFree(); ++s2) {
                if (matches(library.level2(s0, s1, s2))) {
                    return {2, s0, s1, s2};
                }
            }
        }
    }
    return MacroItemLocation::none();
}

} // namespace varlo
