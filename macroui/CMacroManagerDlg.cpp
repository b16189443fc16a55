/*
 * Runs the macro manager window: the library tree on the left, the selected macro's steps on the
 * right, and controls for recording, inserting steps and repeating. CreateControls builds and
 * wires every control, and InitDialog resets the tree, selection and record state each time the
 * window opens. Choosing a tree row goes through SyncCurrentMacro, which points currentMacro and
 * the step list at that macro and refreshes the repeat radios, loop count and scrollers. Repeat
 * settings are written straight into the MacroKey; the library is saved only in Close, which the
 * close button and the close event both reach.
 */
#include "macroui/CMacroManagerDlg.h"

#include <QCloseEvent>

#include "dialogs/CAttentionDlg.h"
#include "macros/MacroLibrary.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "macroui/ListPanel.h"
#include "macroui/ListScroller.h"
#include "platform/EditBox.h"
#include "platform/Painting.h"
#include "settings/TextNames.h"
#include "ui/CCheckButton.h"
#include "ui/CComboButton.h"
#include "ui/CRadioButton.h"
#include "ui/CVScrollBar.h"
#include "ui/ControlTable.h"
#include "ui/MenuPopup.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {

constexpr Rect kTreePanel{24, 53, 169, 324};
constexpr Rect kStepPanel{189, 53, 334, 324};
// The repeat radios (once, while held, a count), their group named by the first.
constexpr int kRepeatOnce = 2031;
constexpr int kRepeatWhileHeld = 2032;
constexpr int kRepeatCount = 2033;

constexpr SkinImages kButton = {"button3_nr.png", "button3_ov.png"};
constexpr SkinImages kRadio = {"radio_nr.png", "radio_ov.png", "radio_dn.png"};

} // namespace

CMacroManagerDlg::CMacroManagerDlg(QWidget* parent, const TextTable& texts, MacroLibrary& library,
                                   Services services)
    : SubDialog(parent, texts, 528, 365, QStringLiteral("Frame_Macro_Manager.bmp"),
                DialogTraits{true, false}),
      library_(library), services_(std::move(services)) {}

CMacroManagerDlg::~CMacroManagerDlg() {
    // hook_ is stopped however the dialog ends.
    hook_.StopHook();
}

void CMacroManagerDlg::CreateControls(Rect) {
    const TextTable& t = texts();
    // The title bar says what the window is (as its window title does).
    ControlRow title = TextRow(2038, {12, 1, 480, 25}, 8);
    title.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    CreateControl(*this, 0, title, t);
    // The window title uses the same text, 8, as the drawn title bar.
    setWindowTitle(text(8));
    CreateControl(*this, 0, TextRow(2025, {24, 30, 169, 50}, 191, DT_LEFT, true, TEXT_WHITE), t);
    CreateControl(*this, 0, TextRow(2026, {189, 30, 334, 50}, 192, DT_LEFT, true, TEXT_WHITE), t);
    AddCloseButton({505, 6, 520, 21}, [this] { Close(); });

    const ListPanel treePanel(*this, darkPanels_, kTreePanel);
    tree = treePanel.AddLibraryTree(2015, library_);
    // The tree selects the clicked row before this runs, so syncing first makes the menu act on
    // that row.
    tree->onRightClickAt = [this](Point pointer) {
        SyncCurrentMacro();
        OpenContextMenu(pointer.x, pointer.y);
    };
    tree->onClick = [this] { SyncCurrentMacro(); };
    tree->onDoubleClick = [this] { SyncCurrentMacro(); };
    const auto repaint = [this] { Invalidate(); };
    // The row count is asked for on each sync, so opening or closing a folder changes the scroll
    // range.
    treeScroller_ = std::make_unique<ListScroller>(
        tree, treePanel.AddScrollBar(2021), [this] { return library_.VisibleRowCount(); }, repaint);
    const ListPanel stepPanel(*this, darkPanels_, kStepPanel);
    steps = stepPanel.AddStepList(2020);
    steps->longDelayText = texts()[texts::LongDelay];
    CVScrollBar* stepScroll = stepPanel.AddScrollBar(2022);
    steps->onClick = repaint;
    steps->onDoubleClick = [this] { EditSelectedStep(); };
    // The step count is read from whichever macro is current at sync time, and is 0 when there is
    // none.
    stepScroller_ = std::make_unique<ListScroller>(
        steps, stepScroll,
        [this] {
            return currentMacro != nullptr ? static_cast<int>(currentMacro->MacroActionNum) : 0;
        },
        repaint);

    // New, delete (library); edit, delete (steps).
    const std::pair<ControlRow, std::function<void()>> buttons[] = {
        {ImageButtonRow(2012, {24, 332, 93, 352}, 200, kButton), [this] { NewItem(false); }},
        {ImageButtonRow(2013, {100, 332, 169, 352}, 202, kButton), [this] { DeleteItem(); }},
        {ImageButtonRow(2023, {189, 332, 258, 352}, 201, kButton), [this] { EditSelectedStep(); }},
        {ImageButtonRow(2024, {265, 332, 334, 352}, 202, kButton),
         [this] { DeleteSelectedStep(); }},
    };
    for (const auto& [row, onClick] : buttons) {
        CreateControl(*this, 0, row, t)->onClick = onClick;
    }

    // The right column: recording, inserting, playback.
    ControlRow record =
        CheckRow(2018, {350, 55, 419, 75},
                 {"macro_record_nr.png", "macro_record_nr.png", "macro_record_dn.png"});
    record.text = 198;
    record.format = DT_CENTER;
    record.textInset = 14; // the text clear of the red dot
    record.onClick = [this] { OnRecordButton(); };
    recordButton = static_cast<CCheckButton*>(CreateControl(*this, 0, record, t));
    recordButton->SetStateTexts(text(198), text(199));
    recordDelays = static_cast<CCheckButton*>(CreateControl(
        *this, 0,
        CheckRow(2017, {350, 88, 365, 103}, {"check_nr.png", "check_ov.png", "check_dn.png"}), t));
    CreateControl(*this, 0, TextRow(2036, {372, 86, 512, 105}, 407), t);
    CreateControl(*this, 0, TextRow(2037, {350, 114, 512, 132}, 408), t);
    // How a keyboard user stops a recording, shown while one runs.
    AddCaption(kRecordingHint, {350, 282, 512, 326}, QString(), TEXT_GREY, DT_LEFT | DT_WORDBREAK,
               12);
    ControlRow insert = ComboRow(2035, {350, 134, 512, 159}, {"combo3_nr.png", "combo3_ov.png"});
    insert.onClick = [this] { OpenInsertMenu(); };
    CreateControl(*this, 0, insert, t);

    CreateControl(*this, 0, TextRow(2027, {350, 172, 512, 190}, 193, DT_LEFT, true, TEXT_WHITE), t);
    // Each radio is grouped under kRepeatOnce, and a click passes its own id to OnRepeatRadio.
    const auto repeatRadio = [this, &t](int id, int top) {
        ControlRow row = RadioRow(id, kRepeatOnce, {352, top, 367, top + 15}, kRadio);
        row.onClick = [this, id] { OnRepeatRadio(id); };
        CreateControl(*this, 0, row, t);
    };
    repeatRadio(kRepeatOnce, 198);
    CreateControl(*this, 0, TextRow(2028, {374, 196, 512, 215}, 194), t);
    repeatRadio(kRepeatWhileHeld, 222);
    CreateControl(*this, 0, TextRow(2029, {374, 220, 512, 239}, 195), t);
    repeatRadio(kRepeatCount, 246);
    CreateControl(*this, 0, TextRow(2030, {374, 244, 430, 263}, 196), t);
    CreateControl(*this, 0, TextRow(2026, {476, 244, 512, 263}, 197), t);
    loopEdit = AddEditBox({432, 244, 470, 263}, QString(), false);
    loopEdit->setColours(0x00B4B4B4, 0x00141414);
    loopEdit->onTextChanged = [this](const QString& value) { OnLoopText(value); };
    // This only warns: a non-digit typed in count mode brings up the DigitsOnly notice, backspace
    // excepted. The number itself is taken up in OnLoopText.
    loopEdit->onCharacter = [this](QChar c) {
        if (currentMacro != nullptr && currentMacro->MacroKeyLoopType == 2 && !c.isDigit() &&
            c != QChar(u'\b')) {
            Notice(texts::DigitsOnly);
        }
    };

    // OK and Cancel have no action of their own in this dialog; shown, they would mislead.
    CreateControl(*this, 0,
                  ImageButtonRow(kOkId, {374, 332, 443, 352}, 203, kButton, DT_CENTER, false), t);
    CreateControl(*this, 0,
                  ImageButtonRow(kCancelId, {450, 332, 519, 352}, 204, kButton, DT_CENTER, false),
                  t);
}

void CMacroManagerDlg::InitDialog() {
    SubDialog::InitDialog();
    // Each opening starts with every folder closed, nothing selected, recording off and delay
    // recording ticked.
    library_.CollapseAllFolders();
    library_.selection = MacroItemLocation::none();
    currentMacro = nullptr;
    steps->macro = nullptr;
    tree->selectedRow = -1;
    recordDelays->checked = 1;
    recordButton->checked = 0;
    recording = false;
    UpdateLoopEdit();
    RefreshLists();
}

void CMacroManagerDlg::SyncCurrentMacro() {
    MacroItem* item = library_.ItemAt(library_.selection);
    // Only an item that is in use, is not a folder and holds a macro becomes current; anything
    // else leaves none.
    MacroKey* now = item != nullptr && !item->isFree() && item->isFolder == 0 && item->macro
                        ? item->macro.get()
                        : nullptr;
    // The step selection and scroll reset only when the macro changes, so clicking the same row
    // again keeps the step view.
    if (now != currentMacro) {
        currentMacro = now;
        steps->macro = now;
        steps->selectedRow = -1;
        steps->firstRow = 0;
    }
    ShowRepeatMode();
    RefreshLists();
    UpdateLoopEdit();
}

void CMacroManagerDlg::ShowRepeatMode() {
    int checked = 0;
    if (currentMacro != nullptr) {
        // Loop type 1 maps to once, 4 to while held and 2 to a count; any other value, or no
        // macro, leaves checked at 0.
        switch (currentMacro->MacroKeyLoopType) {
        case 1:
            checked = kRepeatOnce;
            break;
        case 4:
            checked = kRepeatWhileHeld;
            break;
        case 2:
            checked = kRepeatCount;
            break;
        default:
            break;
        }
    }
    radioGroup(kRepeatOnce).Check(Find<CRadioButton>(checked));
    Invalidate();
}

void CMacroManagerDlg::UpdateLoopEdit() {
    if (loopEdit == nullptr) {
        return;
    }
    if (currentMacro == nullptr) {
        loopEdit->setTextAtEnd(QString());
    } else {
        // The count is filled in even while the box is hidden, so switching to count mode shows
        // the stored number.
        loopEdit->setTextAtEnd(QString::number(currentMacro->MacroKeyLoopNum));
    }
    loopEdit->setVisible(currentMacro != nullptr && currentMacro->MacroKeyLoopType == 2);
}

void CMacroManagerDlg::OnRepeatRadio(int id) {
    if (currentMacro == nullptr) {
        // With no macro, the click is undone and no radio stays checked.
        radioGroup(kRepeatOnce).Check(nullptr);
        Invalidate();
        return;
    }
    currentMacro->MacroKeyLoopType = id == kRepeatOnce ? 1 : id == kRepeatWhileHeld ? 4 : 2;
    UpdateLoopEdit();
    if (id == kRepeatCount) {
        // Choosing count moves the focus into the box, with the caret at the end, ready to type.
        loopEdit->setFocus();
        loopEdit->placeCaretAtEnd();
    }
}

void CMacroManagerDlg::OnLoopText(const QString& value) {
    if (currentMacro == nullptr || currentMacro->MacroKeyLoopType != 2) {
        return;
    }
    // The stored count stays within 1 to 255: "300" stores 255 and rewrites the box, "0" stores 1
    // and rewrites the box, and "42" is stored as it is. If a rewrite calls back here, "255" and
    // "1" land in the plain branch, so it settles.
    const int64_t n = LeadingNumber(value.toStdU16String());
    if (n >= 256) {
        currentMacro->MacroKeyLoopNum = 255;
        loopEdit->setTextAtEnd(QStringLiteral("255"));
    } else if (n == 0) {
        currentMacro->MacroKeyLoopNum = 1;
        loopEdit->setTextAtEnd(QStringLiteral("1"));
    } else {
        currentMacro->MacroKeyLoopNum = static_cast<uint8_t>(n);
    }
}

void CMacroManagerDlg::RefreshLists() {
    // Either scroller may not exist yet, so each is checked before it syncs to the current row
    // counts.
    if (treeScroller_) {
        treeScroller_->Sync();
    }
    if (stepScroller_) {
        stepScroller_->Sync();
    }
    Invalidate();
}

void CMacroManagerDlg::ShowStep(int row) {
    steps->selectedRow = row;
    // This scrolls as little as possible. A row above the view becomes the first row, and a row
    // below it becomes the last: with firstRow 0 and 8 visible rows, row 10 gives a first row of
    // 3. Row -1 only clears the selection.
    if (row >= 0) {
        int first = steps->firstRow;
        if (row < first) {
            first = row;
        } else if (row >= first + steps->visibleRows) {
            first = row - steps->visibleRows + 1;
        }
        stepScroller_->ScrollTo(first);
    }
    RefreshLists();
}

void CMacroManagerDlg::Notice(int textNumber) {
    // A set notice callback replaces the popup and receives only the text number, not the
    // argument.
    if (notice) {
        notice(textNumber);
    } else {
        ShowNotice(this, texts(), text(textNumber));
    }
}

void CMacroManagerDlg::Notice(int textNumber, const QString& argument) {
    if (notice) {
        notice(textNumber);
    } else {
        ShowNotice(this, texts(), text(textNumber).replace(QStringLiteral("%1"), argument));
    }
}

bool CMacroManagerDlg::Confirm(int textNumber) {
    CAttentionDlg question(text(150), text(textNumber), this, texts());
    // This is true only when the question ends with OK.
    return question.DoModal() == IDOK;
}

void CMacroManagerDlg::RunAfterMenu(std::function<void()> task) {
    if (auto* box = Find<CComboButton>(2035)) {
        box->popupOpen = 0;
    }
    ClosePopup(0);
    // The queued call runs the task from the event loop, after the combo and popup have been
    // closed and the current event is done.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

bool CMacroManagerDlg::PreTranslateKey(int key, Qt::KeyboardModifiers) {
    if (recording) {
        return true; // every key is recorded, and does nothing else
    }
    // Enter and Escape never close the manager (closing saves the library: the button does it);
    // Enter presses the focused control as Space does.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QWidget* focused = focusWidget();
    // Enter is let through when a dialog control has the focus and no child widget does, so it
    // presses that control. In an edit box, Enter is held back, like Escape.
    if (enter && FocusedControl() != nullptr && (focused == nullptr || focused == this)) {
        return false;
    }
    return enter || key == Qt::Key_Escape;
}

void CMacroManagerDlg::OnMouseWheel(int delta, int x, int y) {
    // The wheel scrolls whichever list is under the pointer; elsewhere only a repaint happens.
    if (tree != nullptr && tree->rect.contains(x, y)) {
        treeScroller_->OnWheel(delta);
    } else if (steps != nullptr && steps->rect.contains(x, y)) {
        stepScroller_->OnWheel(delta);
    }
    Invalidate();
}

void CMacroManagerDlg::Close() {
    // A second call returns at once, so the library is saved and the images released only once.
    if (closing_) {
        return;
    }
    closing_ = true;
    if (recording) {
        // Any recording is stopped before the library is saved.
        StopRecording(false);
    }
    SaveLibrary();
    library_.selection = MacroItemLocation::none();
    ReleaseControlImages();
    EndDialog(IDOK);
}

void CMacroManagerDlg::MenuClosed() {
    if (auto* box = Find<CComboButton>(2035)) {
        box->popupOpen = 0;
    }
    ClosePopup(0);
    Invalidate();
}

void CMacroManagerDlg::closeEvent(QCloseEvent* event) {
    // The window manager's close (or the main window ending) saves like the close button.
    if (!closing_ && IsModalRunning()) {
        Close();
    }
    SubDialog::closeEvent(event);
}

} // namespace varlo
