/*
 * Turns one stored macro step into the text and icon of its row, and a step's playback note into a
 * short or full remark. DescribeAction reads the step's first byte: a value below 8 is a delay,
 * and anything else is a key or movement whose pressed or released icon comes from the top bit of
 * the second byte. DescribeStoredStep builds on DescribeAction to show a stored delay that is
 * longer than the mouse waits. StepNoteText first reports why a step is not played or how a run of
 * waits is cut short, and only for a played command looks at its press and release pairing.
 */
#include "macros/MacroStepText.h"

#include "common/Utf16.h"
#include "macros/KeyTables.h"

namespace varlo {

StepDescription DescribeAction(MacroAction step) {
    const uint8_t code = actionByte(step, 0);
    // Codes 0 to 7 mark a delay, whose milliseconds come from delayOf, so a delay of 250 reads
    // "250ms" with the delay icon.
    if (code < 8) {
        return {decimalText(delayOf(step)) + u"ms", StepIcon::Delay};
    }
    StepDescription description;
    description.icon = (actionByte(step, 1) & 0x80) != 0 ? StepIcon::Released : StepIcon::Pressed;
    const uint8_t amount = actionByte(step, 3);
    // The fourth byte is a one-byte signed amount: 0 to 127 go right or down, and 128 to 255 go
    // the other way, counted back from 256. So 0xE5 with 250 reads "Move Left 6".
    const bool forward = amount < 128;
    const int magnitude = forward ? amount : 256 - amount;
    switch (code) {
    case 0xE5:
        description.text = (forward ? u"Move Right " : u"Move Left ") + decimalText(magnitude);
        break;
    case 0xE6:
        description.text = (forward ? u"Move Down " : u"Move Up ") + decimalText(magnitude);
        break;
    case 0xE7:
        description.text = (forward ? u"Wheel Down " : u"Wheel Up ") + decimalText(magnitude);
        break;
    default:
        // Every other code is named as a key by keyName.
        description.text = keyName(code);
        break;
    }
    return description;
}

StepDescription DescribeStoredStep(MacroAction step, std::u16string_view longDelay) {
    StepDescription description = DescribeAction(step);
    // A step the mouse plays as stored keeps DescribeAction's text.
    if (!waitsLessThanStored(step)) {
        return description;
    }
    std::u16string text(longDelay.empty() ? u"%1 ms (the mouse waits %2)" : longDelay);
    // Only the first occurrence of each two-character mark is replaced, %1 by the stored delay and
    // %2 by MACRO_DELAY_MAX. A template that lacks a mark simply leaves that number out.
    for (const auto& [mark, value] : {std::pair{u"%1", delayOf(step)}, {u"%2", MACRO_DELAY_MAX}}) {
        if (const size_t at = text.find(mark); at != std::u16string::npos) {
            text.replace(at, 2, decimalText(value));
        }
    }
    description.text = std::move(text);
    return description;
}

bool StepIsPlayed(const StepNote& note) {
    // Only commands and waits count as played; BeforeFirst, NoDeviceCode and PastLimit do not.
    return note.play == StepPlay::Command || note.play == StepPlay::Wait;
}

std::u16string StepNoteText(const StepNote& note, bool brief) {
    // The reasons a step is not played, and the cut waits, are checked first; pairing is only
    // looked at for a Command.
    switch (note.play) {
    case StepPlay::BeforeFirst:
        return brief ? u"not played"
                     : u"not played: the mouse waits only after a key, button or movement";
    case StepPlay::NoDeviceCode:
        return brief ? u"not played" : u"not played: the mouse has no code for this key";
    case StepPlay::PastLimit:
        return brief ? u"not played"
                     : u"not played: the mouse plays the first " + decimalText(MACRO_COMMAND_MAX) +
                           u" keys, buttons and movements";
    case StepPlay::Wait:
        // A wait gets a note only when its run adds up to more than MACRO_DELAY_MAX.
        if (note.runWait > MACRO_DELAY_MAX) {
            return brief ? u"waits " + decimalText(MACRO_DELAY_MAX) + u" in all"
                         : u"these delays add up to " + decimalText(note.runWait) +
                               u" ms; the mouse waits " + decimalText(MACRO_DELAY_MAX) + u" ms";
        }
        return {};
    case StepPlay::Command:
        break;
    }
    switch (note.pairing) {
    case StepPairing::NeverReleased:
        return brief ? u"never released"
                     : u"pressed and never released: the key stays down after the macro";
    case StepPairing::NeverPressed:
        return brief ? u"never pressed" : u"released without a press before it";
    case StepPairing::None:
        break;
    }
    // A played command that is properly paired gets no note.
    return {};
}

} // namespace varlo
