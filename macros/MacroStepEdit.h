// Editing one macro's steps as the macro manager does: the ready-made insertions with their
// limits, deleting a step, and the values the step editors turn into steps. No path here writes
// a step past 336 or counts a command past 168, nor leaves two delays side by side; the command
// count follows the steps.
#pragma once

#include <string_view>

#include "macros/MacroKey.h"

namespace varlo {

enum class InsertKind {
    LeftClick = 0,
    RightClick = 1,
    MiddleClick = 2,
    Delay = 3,
    Key = 4,
    MoveLeft = 5,
    MoveRight = 6,
    MoveUp = 7,
    MoveDown = 8
};

struct StepInsertion {
    bool refused = false; // the macro is full (texts::MacroFullNothingInserted); nothing changed
    int first = 0;        // where the inserted steps start
    int count = 0;        // how many were inserted (a delay after a delay inserts none)
    int edited = -1;      // the step an editor opens on (-1: none)
    int selectAfter = -1; // the step selected afterwards
};

// Inserts at `position` (clamped to the end). Clicks count two commands at once; a key and the
// movements count theirs when their editor confirms (ConfirmInsertion).
StepInsertion InsertSteps(MacroKey& macro, InsertKind kind, int position);
// The editor confirmed: a key insertion takes `key` for its press and release.
void ConfirmInsertion(MacroKey& macro, InsertKind kind, const StepInsertion& inserted, uint8_t key);
// The editor was cancelled: the inserted steps go again.
void UndoInsertion(MacroKey& macro, const StepInsertion& inserted);

// Deletes a step; two delays it leaves side by side become one. Returns the row selected after.
int DeleteStep(MacroKey& macro, int index);
// Steps index - 1 and index, both delays, become one (the sum, at most MACRO_DELAY_MAX, the
// longest the mouse waits). False when they are not two delays.
bool MergeDelays(MacroKey& macro, uint32_t index);
// The key editor's choice for a key step: the step and its other half (the release of a press,
// the press of a release, PartnerStep) take `key`, so no key is left held. Returns the other
// half's index (-1 when it has none), or -2 changing nothing: no such step, or a key the mouse
// cannot play (KeyPlays).
int ChangeStepKey(MacroKey& macro, uint32_t index, uint8_t key);

// The time editor: leading digits, 0 when none, at most MACRO_DELAY_MAX (4095) ms, the longest
// the mouse waits.
MacroAction DelayStepOfText(std::u16string_view text);
// The typed number is longer than the mouse waits (the editor says so, texts::MouseWaitsAtMost).
bool DelayTextTooLong(std::u16string_view text);
// The movement editor for kinds 5..8: 1..127 of the text; the amount shown for a step.
MacroAction MovementStepOfText(InsertKind kind, std::u16string_view text);
int MovementAmountOf(InsertKind kind, MacroAction step);
// The leading decimal digits of a text (0 when none); saturates instead of overflowing.
int64_t LeadingNumber(std::u16string_view text);

} // namespace varlo
