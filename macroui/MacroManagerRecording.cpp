// The macro manager's recording from the keyboard capture, the ready-made insertions and the
// editing and deleting of single steps.
#include "macros/KeyTables.h"
#include "macroui/CActionKeyModifyDlg.h"
#include "macroui/CActionTimeModifyDlg.h"
#include "macroui/CActionXYModifyDlg.h"
#include "macroui/CEditShowList.h"
#include "macroui/CImageShowList.h"
#include "macroui/CMacroManagerDlg.h"
#include "macroui/ListScroller.h"
#include "macroui/MacroManagerPopups.h"
#include "platform/EditBox.h"
#include "platform/UiGlobals.h"
#include "settings/TextNames.h"
#include "ui/CCheckButton.h"
#include "ui/CComboButton.h"
#include "ui/CDisplayControls.h"
#include "ui/StandardIds.h"

namespace varlo {

namespace {
// The key code that Escape's double press is matched against in OnHookKey.
constexpr uint8_t kEscape = 0x1B;
constexpr int kStopHintText = 445;
constexpr int kNotRecordedText = 481;
constexpr int kNoDeviceCodeText = 480;
// These are the ids SetControlsEnabled turns off while recording and back on when it stops. An id
// that finds no control is skipped.
constexpr int kDisabledWhileRecording[] = {kCloseId, 2017, 2031, 2032, 2033, 2012, 2013,
                                           2023,     2024, 2015, 2021, 2020, 2022};
} // namespace

// This runs after the record button has toggled. Unchecked means the user stopped recording, and
// checked starts it. With no macro to record into, the button is put back and nothing starts.
void CMacroManagerDlg::OnRecordButton() {
    if (recordButton->checked == 0) {
        StopRecording(false);
        return;
    }
    if (currentMacro == nullptr) {
        recordButton->checked = 0;
        InvalidateRect(recordButton->rect);
        Notice(texts::SelectMacroFirst);
        return;
    }
    // The capture starts before the recording flag is set. OnHookKey ignores any key that arrives
    // while the flag is still false.
    hook_.StartHook(this, [this](const HookKey& key) { OnHookKey(key); });
    recording = true;
    // The repeat tracker, the Escape snapshot and the set of keys pressed are all cleared, so
    // nothing from an earlier recording decides what this one keeps.
    recordRepeat_.Reset();
    beforeEscape_.reset();
    pressedWhileRecording_.reset();
    ShowRecordingHint(true);
    recorder.Start(*currentMacro);
    steps->selectedRow = -1;
    steps->firstRow = 0;
    SetControlsEnabled(false);
    RefreshLists();
}

// Both the user's unchecking and OnHookKey end up here. The library is saved on every stop.
void CMacroManagerDlg::StopRecording(bool full) {
    if (recordButton->checked != 0) {
        recordButton->checked = 0;
        InvalidateRect(recordButton->rect);
    }
    // The capture stops before any notice, so that closing it is not recorded.
    hook_.StopHook();
    recording = false;
    ShowRecordingHint(false);
    SetControlsEnabled(true);
    if (full) {
        Notice(texts::MacroFullRecordingStopped);
    }
    SaveLibrary();
}

// Releases are kept only for keys pressed since the recording began, so a key already held at the
// start leaves no lone release in the macro.
void CMacroManagerDlg::OnHookKey(const HookKey& key) {
    if (!recording || currentMacro == nullptr) {
        return;
    }
    // Escape pressed again after its release stops the recording, and neither press stays in
    // the macro (letters repeat in what people record; Escape twice rarely does).
    const uint8_t code = key.key;
    if (key.release) {
        if (!pressedWhileRecording_.test(code)) {
            return;
        }
        recordRepeat_.Release(code);
    } else if (recordRepeat_.Press(code, 0) && code == kEscape && beforeEscape_) {
        *currentMacro = *beforeEscape_;
        // The macro goes back to how it was before the first Escape, which drops both presses and
        // the release between them. Press is evaluated before the Escape test, so the repeat
        // tracker sees every press.
        beforeEscape_.reset();
        StopRecording(false);
        RefreshLists();
        return;
    } else {
        // The key is remembered so its release is recorded later. Any key other than Escape drops
        // the snapshot, so only Escape, its release and Escape again, with no other press between,
        // end the recording.
        pressedWhileRecording_.set(code);
        if (code != kEscape) {
            beforeEscape_.reset();
        } else if (!beforeEscape_) {
            beforeEscape_ = *currentMacro; // not again on a held Escape's auto-repeat
        }
    }
    // The time travels in one 32-bit value. The top bit marks a release and the low 31 bits hold
    // the milliseconds, so a release at 1500 ms gives 0x800005DC. The last argument tells the
    // recorder whether delays are recorded.
    const MacroRecorder::Outcome outcome = recorder.OnKey(
        *currentMacro, code, (key.release ? 0x80000000U : 0U) | (key.milliseconds & 0x7FFFFFFFU),
        recordDelays->checked != 0);
    if (outcome == MacroRecorder::Outcome::Full) {
        StopRecording(true);
        return;
    }
    if (outcome == MacroRecorder::Outcome::NotPlayable) {
        // Left out, and said where the user looks while recording.
        ShowRecordingHint(true,
                          text(kNotRecordedText).arg(QString::fromStdU16String(keyName(code))));
        return;
    }
    if (outcome == MacroRecorder::Outcome::Recorded) {
        ShowRecordingHint(true);
        // The last step in view, none selected.
        stepScroller_->ScrollTo(static_cast<int>(currentMacro->MacroActionNum));
        steps->selectedRow = -1;
        RefreshLists();
    }
}

// A shown hint with no text of its own says the stop hint, and a hidden one is empty. The caption
// is repainted only when it changes, while screen readers get the description every time.
void CMacroManagerDlg::ShowRecordingHint(bool shown, const QString& instead) {
    const QString said = !shown ? QString() : instead.isEmpty() ? text(kStopHintText) : instead;
    if (auto* hint = Find<CStaticText>(kRecordingHint); hint != nullptr && hint->caption != said) {
        hint->caption = said;
        InvalidateRect(hint->rect);
    }
    setAccessibleDescription(said);
}

void CMacroManagerDlg::SetControlsEnabled(bool enabled) {
    for (int id : kDisabledWhileRecording) {
        if (CControlBase* control = FindControl(id)) {
            control->disabled = enabled ? 0 : 1;
        }
    }
    loopEdit->setEnabled(enabled);
    Invalidate();
}

// The insertion menu opens from the bottom-left corner of combo button 2035, at 300 by 300 design
// units scaled. Any popup in slot 0 is closed first, and the new one takes that slot.
void CMacroManagerDlg::OpenInsertMenu() {
    auto* box = Find<CComboButton>(2035);
    if (box == nullptr) {
        return;
    }
    box->popupOpen = 1;
    const float s = ui().uiScale;
    const Point topLeft = ClientToScreen({box->rect.left, box->rect.bottom});
    ClosePopup(0);
    auto* popup = new CComboActionInsertPopup(texts()); // deletes itself when closed
    // The insertion waits until the menu has gone, through RunAfterMenu. The chosen code's kind
    // becomes the InsertKind.
    popup->onChoice = [this](const MenuResult& chosen) {
        RunAfterMenu([this, kind = chosen.code.kind] { Insert(static_cast<InsertKind>(kind)); });
    };
    popup->onDeactivated = [this] { MenuClosed(); };
    popup->Create(this, topLeft.x, topLeft.y, topLeft.x + scaled(300, s),
                  topLeft.y + scaled(300, s));
    SetPopup(0, popup);
}

// The editor reports through the manager's notice handler, and AskMovement does the same. A result
// with no value means nothing is kept.
std::optional<MacroAction> CMacroManagerDlg::AskDelay(MacroAction step) {
    CActionTimeModifyDlg editor(this, texts(), step);
    editor.notice = notice;
    return editor.Ask();
}

std::optional<MacroAction> CMacroManagerDlg::AskMovement(MacroAction step, InsertKind kind) {
    CActionXYModifyDlg editor(this, texts(), step, kind);
    editor.notice = notice;
    return editor.Ask();
}

// Steps go in after the selected row, or at the end when none is selected. With row 2 selected
// they go in at 3; with no selection in a 5-step macro they go in at 5.
void CMacroManagerDlg::Insert(InsertKind kind) {
    if (currentMacro == nullptr) {
        Notice(texts::SelectMacroToInsertInto);
        return;
    }
    MacroKey& macro = *currentMacro;
    // An editor of its own may capture keys: recording pauses around the insertion.
    const bool resume = recording && hook_.running();
    if (resume) {
        hook_.StopHook();
    }
    const int position =
        steps->selectedRow >= 0 ? steps->selectedRow + 1 : static_cast<int>(macro.MacroActionNum);
    // When InsertSteps returns an edited index, that step waits for its editor before the
    // insertion counts.
    const StepInsertion inserted = InsertSteps(macro, kind, position);
    bool kept = !inserted.refused;
    if (inserted.refused) {
        Notice(texts::MacroFullNothingInserted);
    } else if (inserted.edited >= 0) {
        const auto at = static_cast<uint32_t>(inserted.edited);
        const MacroAction step = macro.GetAction(at);
        // A delay needs only its new value. A key goes to ConfirmInsertion with the chosen key,
        // and a movement is written first and then confirmed with 0.
        if (kind == InsertKind::Delay) {
            const std::optional<MacroAction> delay = AskDelay(step);
            kept = delay.has_value();
            if (kept) {
                macro.SetAction(at, *delay);
            }
        } else if (kind == InsertKind::Key) {
            CActionKeyModifyDlg editor(this, texts(), actionByte(step, 0));
            const std::optional<uint8_t> key = editor.Ask();
            kept = key.has_value();
            if (kept) {
                ConfirmInsertion(macro, kind, inserted, *key);
            }
        } else {
            const std::optional<MacroAction> movement = AskMovement(step, kind);
            kept = movement.has_value();
            if (kept) {
                macro.SetAction(at, *movement);
                ConfirmInsertion(macro, kind, inserted, 0);
            }
        }
        // Cancelling any of the editors takes the whole insertion back out.
        if (!kept) {
            UndoInsertion(macro, inserted);
        }
    }
    // A kept insertion with steps shows the row InsertSteps chose. A refused, undone or empty
    // insertion only refreshes the list.
    if (kept && inserted.count > 0) {
        ShowStep(inserted.selectAfter);
    } else {
        RefreshLists();
    }
    if (resume) {
        hook_.StartHook(this, [this](const HookKey& key) { OnHookKey(key); });
    }
}

// A missing selection, or a row past the last step, does nothing.
void CMacroManagerDlg::EditSelectedStep() {
    if (currentMacro == nullptr || steps->selectedRow < 0 ||
        static_cast<uint32_t>(steps->selectedRow) >= currentMacro->MacroActionNum) {
        return;
    }
    const auto row = static_cast<uint32_t>(steps->selectedRow);
    MacroAction step = currentMacro->GetAction(row);
    const uint8_t code = actionByte(step, 0);
    if (isDelayStep(step)) {
        if (const std::optional<MacroAction> delay = AskDelay(step)) {
            currentMacro->SetAction(row, *delay);
        }
    } else if (code < 0xE0 || code > 0xE7) { // mouse buttons and movements keep their step
        CActionKeyModifyDlg editor(this, texts(), code);
        // A press and its release change together: no key is left held.
        if (const std::optional<uint8_t> key = editor.Ask();
            key && ChangeStepKey(*currentMacro, row, *key) == -2) {
            Notice(kNoDeviceCodeText);
        }
    }
    RefreshLists();
}

void CMacroManagerDlg::DeleteSelectedStep() {
    if (currentMacro == nullptr || steps->selectedRow < 0) {
        return;
    }
    const int next = DeleteStep(*currentMacro, steps->selectedRow);
    // DeleteStep gives the row to select next, and once the last step is gone nothing is selected.
    steps->selectedRow = currentMacro->MacroActionNum == 0 ? -1 : next;
    RefreshLists();
}

} // namespace varlo
