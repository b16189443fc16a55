// The macro manager's two menus: what to insert into the steps (the kind 0..8 as the code's first
// byte) and the tree's context menu (the command 0..7), whose entries depend on what is
// selected.
#pragma once

#include "settings/TextTable.h"
#include "ui/MenuPopup.h"

namespace varlo {

class CComboActionInsertPopup : public MenuPopup {
public:
    explicit CComboActionInsertPopup(const TextTable& texts);
    void InitItems() override;
    bool OnItemPress(int x, int y) override { return HoverCheck(x, y); }
};

class CMacroListPopup : public MenuPopup {
public:
    enum class Selection { None, Folder, Macro };
    CMacroListPopup(const TextTable& texts, Selection selection);
    void InitItems() override;
    bool OnItemPress(int x, int y) override { return HoverCheck(x, y); }

    // The commands the menu offers for a selection, in menu order.
    static std::vector<int> Commands(Selection selection);

private:
    Selection selection_;
};

} // namespace varlo
