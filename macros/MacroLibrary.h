// The macro library: a tree of folders and macros, three levels of 60 slots each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "macros/MacroKey.h"

namespace varlo {

constexpr int FOLDER_SLOTS = 60;

struct MacroItem {
    std::u16string name; // empty: a free slot
    std::unique_ptr<MacroKey> macro;
    int32_t isFolder = 0;
    int32_t isOpen = 0;

    bool isFree() const { return name.empty(); }
    void reset() {
        name.clear();
        macro.reset();
        isFolder = 0;
        isOpen = 0;
    }
};

struct MacroItemLocation {
    int32_t stage = -1; // 0, 1, 2, or -1 for no item
    int32_t stage0Index = 0;
    int32_t stage1Index = 0;
    int32_t stage2Index = 0;

    static MacroItemLocation none() { return {}; }
    // The slots a level uses all lie in 0..59 and the stage is 0..2.
    bool isValid() const;
    bool operator==(const MacroItemLocation&) const = default;
};

class MacroLibrary {
public:
    MacroLibrary();
    MacroLibrary(const MacroLibrary&) = delete;
    MacroLibrary& operator=(const MacroLibrary&) = delete;
    // A library loaded elsewhere takes the place of this one (whoever holds a reference to it
    // sees the new one).
    MacroLibrary(MacroLibrary&&) = default;
    MacroLibrary& operator=(MacroLibrary&&) = default;
    // A separate copy (a save formats it on another thread while this one is edited).
    std::unique_ptr<MacroLibrary> Copy() const;

    int32_t nextMacroKeyIndex = 1;
    MacroItemLocation selection;

    // Changes items in place; new items come only from the Add operations and PlaceItem.
    MacroItem* ItemAt(const MacroItemLocation& location);
    const MacroItem* ItemAt(const MacroItemLocation& location) const;

    // 1 when the name is taken in the target folder; 0 otherwise (also when the folder is full).
    int AddMacroAtSelection(const std::u16string& name, MacroItemLocation& at);
    int AddFolderAtSelection(const std::u16string& name, MacroItemLocation& at);
    void DeleteItem(const MacroItemLocation& location);
    // Empties the whole tree; the identifier counter stays.
    void ClearLibrary();
    void CollapseAllFolders();
    bool SubtreeContainsMacro(uint32_t macroKeyIndex, const MacroItemLocation& location) const;
    bool NameExistsAmongSiblings(const std::u16string& name,
                                 const MacroItemLocation& location) const;
    bool NameExistsAtTarget(const std::u16string& name, const MacroItemLocation& location) const;

    // The flattened tree as the tree list shows it.
    int VisibleRowCount() const;
    MacroItemLocation LocationOfRow(int row) const;
    int RowOfLocation(const MacroItemLocation& location) const;

    // Every item in file order: level 0 slots, then level 1, then level 2, free slots skipped.
    void ForEachItemInFileOrder(
        const std::function<void(const MacroItem&, const MacroItemLocation&)>& visit) const;

    // Puts an item at a location (the file reader); false for a location outside the tree.
    bool PlaceItem(const MacroItemLocation& location, MacroItem item);

    // The list (60 slots) a location's item lives in; stage -1 names the top level.
    MacroItem* SiblingList(const MacroItemLocation& location);
    const MacroItem* SiblingList(const MacroItemLocation& location) const;
    // The children list of an item at level 0 or 1; none for other stages.
    const MacroItem* ChildList(const MacroItemLocation& location) const;
    MacroItem* ChildList(const MacroItemLocation& location);

    // Direct access for writers and the upload search.
    const MacroItem& level0(int s0) const { return level0_[static_cast<size_t>(s0)]; }
    const MacroItem& level1(int s0, int s1) const { return level1_[index1(s0, s1)]; }
    const MacroItem& level2(int s0, int s1, int s2) const {
        return Level2List(index1(s0, s1))[static_cast<size_t>(s2)];
    }

private:
    using ItemList = std::array<MacroItem, FOLDER_SLOTS>;

    static size_t index1(int s0, int s1) {
        return static_cast<size_t>(s0) * FOLDER_SLOTS + static_cast<size_t>(s1);
    }
    // The 60 level-2 slots inside level-1 slot `list`. A list nothing was ever put into reads as
    // free slots and takes no memory: the full tree would hold 216,000 items.
    const MacroItem* Level2List(size_t list) const;
    MacroItem* MutableLevel2List(size_t list);
    MacroItem* TargetList(const MacroItemLocation& at, MacroItemLocation& listOwner, bool forFolder,
                          bool& refused);
    template <typename Visit> void ForEachRow(Visit&& visit) const;

    void touch(int s0) { touchedTop_ = std::max(touchedTop_, s0 + 1); }

    // Top-level slots below this may hold something in their subtree; above it all is free.
    // Items only move towards lower slots, so clearing never needs to look further.
    int touchedTop_ = 0;
    std::vector<MacroItem> level0_;
    std::vector<MacroItem> level1_;
    std::vector<std::unique_ptr<ItemList>> level2_; // one list per level-1 slot, or none
};

// Finds a macro (not a folder) by identifier: top level, then every level-1 list, then every
// level-2 list, each up to its first free slot. Stage -1 when none.
MacroItemLocation FindMacroByIndex(const MacroLibrary& library, int32_t macroKeyIndex);

} // namespace varlo
