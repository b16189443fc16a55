/*
 * Maps menu text numbers to button function codes and back, and labels any code for display. Both
 * lookups scan one static list and return the first match. Codes outside the list are labelled
 * either as DPI locks or in raw hex.
 */
#include "settings/FunctionVocabulary.h"

#include "common/Utf16.h"
#include "settings/TextNames.h"

namespace varlo {

const std::vector<FunctionEntry>& FunctionEntries() {
    // Built once, on first use, and then shared by every lookup.
    static const std::vector<FunctionEntry> kEntries = {
        {20, {0x10, 0x01, 0x00}},
        {21, {0x10, 0x02, 0x00}},
        {22, {0x10, 0x04, 0x00}},
        {23, {0x10, 0x10, 0x00}},
        {24, {0x10, 0x08, 0x00}},
        {27, {0x30, 0x32, 0x03}},
        {33, {0x60, 0x04, 0x00}},
        {34, {0x00, 0x00, 0x00}},
        // DPI functions
        {40, {0x40, 0x02, 0x00}},
        {41, {0x40, 0x03, 0x00}},
        {42, {0x40, 0x01, 0x00}},
        // multimedia
        {45, {0x80, 0x83, 0x01}},
        {46, {0x80, 0xB6, 0x00}},
        {47, {0x80, 0xB5, 0x00}},
        {48, {0x80, 0xB7, 0x00}},
        {49, {0x80, 0xCD, 0x00}},
        {50, {0x80, 0xE2, 0x00}},
        {51, {0x80, 0xE9, 0x00}},
        {52, {0x80, 0xEA, 0x00}},
        {53, {0x80, 0x8A, 0x01}},
        {54, {0x80, 0x92, 0x01}},
        // office keys
        {60, {0x70, 0x01, 0x06}},
        {61, {0x70, 0x01, 0x19}},
        {62, {0x70, 0x01, 0x1B}},
        {63, {0x70, 0x01, 0x04}},
        {64, {0x70, 0x01, 0x11}},
        {65, {0x70, 0x01, 0x16}},
        {66, {0x70, 0x01, 0x13}},
        {67, {0x70, 0x08, 0x08}},
        {68, {0x70, 0x01, 0x1D}},
        // window management
        {75, {0x80, 0x94, 0x01}},
        {76, {0x70, 0x04, 0x3D}},
        {77, {0x70, 0x08, 0x07}},
        {78, {0x70, 0x08, 0x15}},
        {79, {0x70, 0x08, 0x51}},
        {80, {0x70, 0x08, 0x52}},
    };
    return kEntries;
}

std::optional<FunctionCode> FunctionOfText(int text) {
    for (const FunctionEntry& entry : FunctionEntries()) {
        if (entry.text == text) {
            return entry.code;
        }
    }
    return std::nullopt;
}

std::u16string FunctionLabel(const FunctionCode& code, const TextTable& texts) {
    for (const FunctionEntry& entry : FunctionEntries()) {
        // Compares the whole three-byte code, so the same kind with a different last byte does not
        // match an entry.
        if (entry.code == code) {
            return texts[entry.text];
        }
    }
    // DPI locks take param1 from 1 to 11, for 200 to 1200 DPI: param1 7 gives the label "<DpiLock
    // text>-800".
    if (code.kind == 0x50 && code.param1 >= 1 && code.param1 <= 11 && code.param2 == 0) {
        return texts[texts::DpiLock] + u"-" + decimalText(100 * (code.param1 + 1));
    }
    // Any other code, for example kind 0x50 with param1 12, is shown as three two-digit hex bytes
    // separated by spaces.
    return hexDigits(code.kind, 2) + u" " + hexDigits(code.param1, 2) + u" " +
           hexDigits(code.param2, 2);
}

int CountLeftClickButtons(const ProfileRecord& profile) {
    int count = 0;
    for (const ButtonAssignment& button : profile.buttons) {
        // Only kind and param1 are compared, so a left click with any last byte counts.
        if (button.code.kind == kLeftClick.kind && button.code.param1 == kLeftClick.param1) {
            ++count;
        }
    }
    return count;
}

} // namespace varlo
