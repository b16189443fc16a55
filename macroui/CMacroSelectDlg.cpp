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
    library_.CollapseAllFolders();
    library_.selection = MacroItemLocation::none();
}

CMacroSelectDlg::~CMacroSelectDlg() = default;

void CMacroSelectDlg::CreateControls(Rect) {
    setWindowTitle(text(191));
    AddCaption(2025, {24, 28, 300, 48}, text(191), TEXT_WHITE, DT_LEFT);
    AddCloseButton({505, 6, 520, 21});
    CreateControl(
        *this, 0,
        ImageButtonRow(kOkId, {435, 332, 504, 352}, 4, {"button3_nr.png", "button3_ov.png"}),
        texts());
    const ListPanel panel(*this, darkPanels_, kTreePanel);
    tree = panel.AddLibraryTree(2015, library_);
    scroller_ = std::make_unique<ListScroller>(tree, panel.AddScrollBar(2021),
                                               [this] { return library_.VisibleRowCount(); });
    scroller_->Sync();
}

bool CMacroSelectDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        SendMessage(kOkId, 0, NOTIFY_CLICKED);
        return true;
    }
    return false; // Escape cancels
}

void CMacroSelectDlg::OnMouseWheel(int delta, int x, int y) {
    if (tree != nullptr && tree->rect.contains(x, y)) {
        scroller_->OnWheel(delta);
    }
}

std::optional<MacroItemLocation> CMacroSelectDlg::Ask() {
    chosen_.reset();
    DoModal();
    return chosen_;
}

LRESULT CMacroSelectDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case 2015:
        if (lParam == NOTIFY_CLICKED || lParam == NOTIFY_DBLCLK || lParam == NOTIFY_RCLICK) {
            scroller_->Sync();
            Invalidate();
        }
        return 1;
    case 2021:
        scroller_->OnBar(wParam, lParam);
        return 1;
    case kOkId:
        if (lParam == NOTIFY_CLICKED) {
            const MacroItem* item = library_.ItemAt(library_.selection);
            if (item == nullptr || item->isFolder != 0 || !item->macro) {
                if (notice) {
                    notice(234);
                } else {
                    ShowNotice(this, texts(), text(234));
                }
                return 1;
            }
            chosen_ = library_.selection;
            ReleaseControlImages();
            EndDialog(IDOK);
        }
        return 1;
    default:
        return SubDialog::OnMessage(message, wParam, lParam);
    }
}

} // namespace varlo
