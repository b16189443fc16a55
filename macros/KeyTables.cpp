/*
 * Builds, once, the two 256-entry tables behind keyName and deviceKeyCode. Every code starts as
 * "Undefined" with device code 0. Ranges of letters, digits, keypad digits and function keys are
 * filled by rule, and kExplicitKeys is applied last for single codes. tables() keeps both in one
 * function-local static, so whichever accessor is called first builds them and both then share the
 * same instance.
 */
#include "macros/KeyTables.h"

#include "common/Utf16.h"

namespace varlo {

namespace {

// code indexes both tables; device is written for the code even when name is null.
struct KeyEntry {
    uint8_t code;
    const char16_t* name;
    uint8_t device;
};

// Codes that the rules below do not cover; a null name keeps "Undefined".
constexpr KeyEntry kExplicitKeys[] = {
    {0x01, u"LBUTTON", 0},        {0x02, u"RBUTTON", 0},
    {0x03, u"CANCEL", 0},         {0x04, u"MBUTTON", 0},
    {0x05, u"XBUTTON1", 0},       {0x06, u"XBUTTON2", 0},
    {0x08, u"Backspace", 0x2A},   {0x09, u"Tab", 0x2B},
    {0x0C, u"Clear", 0},          {0x0D, u"Enter", 0x28},
    {0x0E, nullptr, 0x58},        {0x10, u"Shift", 0},
    {0x11, u"Ctrl", 0},           {0x12, u"Alt", 0},
    {0x13, u"Pause", 0x48},       {0x14, u"CapsLock", 0x39},
    {0x15, u"Kana", 0},           {0x17, u"junja", 0},
    {0x18, u"Final", 0},          {0x19, u"Hanja", 0},
    {0x1B, u"Esc", 0x29},         {0x1C, u"Convert", 0},
    {0x1D, u"Nonconvert", 0},     {0x1E, u"Accept", 0},
    {0x1F, u"ModeChange", 0},     {0x20, u"Space", 0x2C},
    {0x21, u"Page Up", 0x4B},     {0x22, u"Page Down", 0x4E},
    {0x23, u"End", 0x4D},         {0x24, u"Home", 0x4A},
    {0x25, u"Left Arrow", 0x50},  {0x26, u"Up Arrow", 0x52},
    {0x27, u"Right Arrow", 0x4F}, {0x28, u"Down Arrow", 0x51},
    {0x29, u"Select", 0},         {0x2A, u"Print", 0},
    {0x2B, u"Execute", 0},        {0x2C, u"Print Screen", 0x46},
    {0x2D, u"Ins", 0x49},         {0x2E, u"Del", 0x4C},
    {0x2F, u"Help", 0},           {0x3B, nullptr, 0x29},
    {0x5B, u"Win_L", 0xE3},       {0x5C, u"Win_R", 0xE7},
    {0x5D, u"App", 0x65},         {0x5F, u"Sleep", 0x82},
    {0x6A, u"Multiply", 0x55},    {0x6B, u"Add", 0x57},
    {0x6C, u"Separator", 0},      {0x6D, u"Subtract", 0x56},
    {0x6E, u"Decimal", 0x63},     {0x6F, u"Divide", 0x54},
    {0x90, u"Num Lock", 0x53},    {0x91, u"Scroll Lock", 0x47},
    {0xA0, u"Shift_L", 0xE1},     {0xA1, u"Shift_R", 0xE5},
    {0xA2, u"Ctrl_L", 0xE0},      {0xA3, u"Ctrl_R", 0xE4},
    {0xA4, u"Alt_L", 0xE2},       {0xA5, u"Alt_R", 0xE6},
    {0xBA, u";", 0x33},           {0xBB, u"=", 0x2E},
    {0xBC, u",", 0x36},           {0xBD, u"-", 0x2D},
    {0xBE, u".", 0x37},           {0xBF, u"/", 0x38},
    {0xC0, u"~", 0x35},           {0xDB, u"[", 0x2F},
    {0xDC, u"\\", 0x31},          {0xDD, u"]", 0x30},
    {0xDE, u"'", 0x34},           {0xE0, u"L Key", 0xF0},
    {0xE1, u"R Key", 0xF1},       {0xE2, u"M Key", 0xF2},
    {0xE3, u"K4", 0xF3},          {0xE4, u"K5", 0xF4},
    {0xE5, u"Mouse X", 0xF5},     {0xE6, u"Mouse Y", 0xF6},
    {0xE7, u"Mouse Wheel", 0xF7}, {0xF0, nullptr, 0x81},
    {0xF1, nullptr, 0x83},        {0xF2, nullptr, 0x32},
    {0xF3, nullptr, 0x64},        {0xF4, nullptr, 0x85},
    {0xF5, nullptr, 0x87},        {0xF6, nullptr, 0x88},
    {0xF7, nullptr, 0x89},        {0xF8, nullptr, 0x8A},
    {0xF9, nullptr, 0x8B},        {0xFA, nullptr, 0x90},
    {0xFB, nullptr, 0x91},
};

struct Tables {
    KeyNameTable names;
    // Value-initialised to all zeros, so a code that no rule or entry touches maps to device code
    // 0.
    DeviceKeyCodeTable devices{};

    Tables() {
        names.fill(u"Undefined");
        // Letters: code 0x41 + i is named by that letter and maps to device code 0x04 + i; e.g.
        // 0x43 gives "C" and 0x06.
        for (int i = 0; i < 26; ++i) {
            names[0x41 + i] = std::u16string(1, static_cast<char16_t>(u'A' + i));
            devices[0x41 + i] = static_cast<uint8_t>(0x04 + i);
        }
        for (int i = 0; i < 10; ++i) {
            names[0x30 + i] = std::u16string(1, static_cast<char16_t>(u'0' + i));
            // On the device side 0 comes after 9: '1'..'9' give 0x1E..0x26 and '0' gives 0x27.
            // Keypad digits follow the same pattern: Num1..Num9 give 0x59..0x61 and Num0 gives
            // 0x62.
            devices[0x30 + i] = static_cast<uint8_t>(i == 0 ? 0x27 : 0x1E + i - 1);
            names[0x60 + i] = u"Num" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            devices[0x60 + i] = static_cast<uint8_t>(i == 0 ? 0x62 : 0x59 + i - 1);
        }
        for (int i = 0; i < 24; ++i) {
            names[0x70 + i] = u"F" + decimalText(i + 1);
            // F1..F12 map to 0x3A..0x45. F13..F24 get a name but keep device code 0.
            devices[0x70 + i] = static_cast<uint8_t>(i < 12 ? 0x3A + i : 0);
        }
        // Runs after the rules, so an entry's values are what remain for its code. The device code
        // is written even for a null name, so an entry with device 0 leaves that code at 0.
        for (const KeyEntry& entry : kExplicitKeys) {
            if (entry.name != nullptr) {
                names[entry.code] = entry.name;
            }
            devices[entry.code] = entry.device;
        }
    }
};

const Tables& tables() {
    // Initialisation of a function-local static happens once, on first call, and is thread-safe by
    // the language rules.
    static const Tables instance;
    return instance;
}

} // namespace

const KeyNameTable& keyNameTable() {
    return tables().names;
}
const DeviceKeyCodeTable& deviceKeyCodeTable() {
    return tables().devices;
}

} // namespace varlo
