// A macro of the library chosen for a button: the library's tree (folders open and close), and
// confirm, which gives the macro at the selection.
#pragma once

#include <memory>
#include <optional>

#include "dialogs/SubDialog.h"
#include "macros/MacroLibrary.h"
#include "platform/KeyboardHook.h"

namespace varlo {

class CEditShowList;
class ListScroller;

class CMacroSelectDlg : public SubDialog {
public:
    CMacroSelectDlg(QWidget* parent, const TextTable& texts, MacroLibrary& library);
    ~CMacroSelectDlg() override;

    // Runs the dialog; where the confirmed macro is in the library, or none when cancelled.
    std::optional<MacroItemLocation> Ask();

    void CreateControls(Rect client) override;
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) override;
    void OnMouseWheel(int delta, int x, int y) override;

    CEditShowList* tree = nullptr;
    std::function<void(int text)> notice; // tests take the notices

private:
    // OK: the selected macro, or a notice when a folder or nothing is selected.
    void Choose();
    MacroLibrary& library_;
    std::optional<MacroItemLocation> chosen_;
    std::unique_ptr<ListScroller> scroller_;
    CKeyboardHook hook_; // held, never started
};

} // namespace varlo
