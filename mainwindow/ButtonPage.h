// The left column's eight button boxes: the function each button of the active profile plays,
// the button-function menu with its five submenus and three dialogs, the rule that keeps a left
// click, the hover marks on the mouse picture, and the macro manager button.
#pragma once

#include <optional>

#include "mainwindow/MenuPopups.h"
#include "mainwindow/PageHost.h"
#include "platform/FileDialogs.h"

namespace varlo {

struct MacroItemLocation;
struct MacroKey;

class ButtonPage : public Page {
public:
    using Page::Page;

    void CreateMousePicture();
    void CreateControls() override; // badges, boxes, the ninth box, the macro manager button
    void Refresh() override;
    bool OnTimer(int id) override;

    // Drawn over the mouse picture after the controls.
    void DrawHoverMark(QPainter& dc);

    // The button entry of a box id (2015 and anything unknown reach entry 2; 2021..2026 none).
    static std::optional<int> EntryOfBox(int boxId);
    void StoreButtonChoice(int boxId, const std::u16string& label, const FunctionCode& code,
                           const MacroKey* macro, int32_t macroIndex);
    void LeftClickGuard(int boxId);

    int hoveredBox = 0; // 0 none, 1..9 for boxes 2013..2021
    // The macro manager's file dialogs; tests answer themselves.
    std::function<QString(bool save, const FileDialogRequest&)> chooseMacroFile;

private:
    void OpenFunctionMenu(int boxId);
    // The pointer on an entry of a box's menu: its submenu opens, or the open ones close.
    void OnEntryHover(int boxId, int entryKind);
    void OpenSubmenu(int entryKind, int boxId);
    // The menu, or a submenu in `slot`, lost activation: closed unless another menu took it.
    void OnMenuDeactivated(int boxId);
    void OnSubmenuDeactivated(int boxId, int slot);
    void CloseSubmenus();
    void SetBoxText(int boxId, const std::u16string& text);
    void ClearPopupOpen(int boxId);
    void OnChoice(int boxId, const MenuResult& result, int submenuSlot);
    // The fire-key, shortcut or macro dialog of a box, once the menus are gone.
    void AskLater(int boxId, FunctionDialog dialog);
    void Ask(int boxId, FunctionDialog dialog);
    // What the fire-key, shortcut and macro dialogs gave, for the box that opened them.
    void StoreDialogChoice(int boxId, const MenuResult& chosen);
    void StoreMacroChoice(int boxId, const MacroItemLocation& at);
    void MacroManager();
    bool AnySubmenuOpen() const;
    // The boxes of the mouse's own buttons (the hidden box comes after them).
    int Buttons();

    std::array<ImagePtr, 9> markImages_{};
};

} // namespace varlo
