/*
 * Lets the user pick one macro from the shared library. The constructor collapses every folder and
 * clears the selection, so each run starts from a closed tree with nothing selected.
 * CreateControls puts the tree on a dark panel and ties a scroller to it, with the library's
 * visible row count as the row count. Ask clears `chosen_` and runs the dialog modally. Choose,
 * reached by OK or Enter, sets `chosen_` and ends the dialog only when the selection is a macro.
 */
#include "macroui/CMacroSelectDlg.h"

#include "dialogs/CAttentionDlg.h"
#include "macroui/CEditShowList.h"
#include "macroui/ListPanel.h"
#include "macroui/ListScroller.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/CVScrollBar.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
constexpr Rect kTreePanel{24, 53, 504, 324};
}

CMacroSelectDlg::CMacroSelectDlg(QWidget* parent, const TextTable& texts, MacroLibrary& library)
    : SubDialog(parent, texts, 528, 365, QStringLiteral("Frame_Macro_Manager.bmp")),
      library_(library) {
    // These two lines change the library passed in by reference, not a copy, so the caller's open
    // folders and selection are lost too.
    library_.CollapseAllFolders();
    library_.selection = MacroItemLocation::none();
}

CMacroSelectDlg::~CMacroSelectDlg() = default;

void CMacroSelectDlg::CreateControls(Rect) {
    setWindowTitle(text(191));
    AddCaption(2025, {24, 28, 300, 48}, text(191), TEXT_WHITE, DT_LEFT);
    AddCloseButton({505, 6, 520, 21});
    ControlRow ok =
        ImageButtonRow(kOkId, {435, 332, 504, 352}, 4, {"button3_nr.png", "button3_ov.png"});
    ok.onClick = [this] { Choose(); };
    CreateControl(*this, 0, ok, texts());
    const ListPanel panel(*this, darkPanels_, kTreePanel);
    tree = panel.AddLibraryTree(2015, library_);
    // The row count is read again on each Sync, so opening or closing folders changes the bar's
    // range.
    scroller_ = std::make_unique<ListScroller>(tree, panel.AddScrollBar(2021),
                                               [this] { return library_.VisibleRowCount(); });
    scroller_->Sync();
    // After any click on the tree, the visible rows may differ, so the bar is resynced before the
    // repaint.
    const auto follow = [this] {
        scroller_->Sync();
        Invalidate();
    };
    tree->onClick = follow;
    tree->onDoubleClick = follow;
    tree->onRightClick = follow;
}

bool CMacroSelectDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Choose();
        return true;
    }
    // Returning false leaves every other key to SubDialog's own handling.
    return false; // Escape cancels
}

void CMacroSelectDlg::OnMouseWheel(int delta, int x, int y) {
    if (tree != nullptr && tree->rect.contains(x, y)) {
        scroller_->OnWheel(delta);
    }
}

void CMacroSelectDlg::Choose() {
    const MacroItem* item = library_.ItemAt(library_.selection);
    // A free slot with no macro, a folder, or a macro item whose pointer is empty all give the
    // same notice and keep the dialog open.
    if (item == nullptr || item->isFolder != 0 || !item->macro) {
        if (notice) {
            notice(234);
        } else {
            ShowNotice(this, texts(), text(234));
        }
        return;
    }
    // `chosen_` is set before EndDialog so that Ask returns it once DoModal comes back.
    chosen_ = library_.selection;
    ReleaseControlImages();
    EndDialog(IDOK);
}

std::optional<MacroItemLocation> CMacroSelectDlg::Ask() {
    // It is cleared here so that a cancel after an earlier choice still returns none.
    chosen_.reset();
    DoModal();
    return chosen_;
}

} // namespace varlo
