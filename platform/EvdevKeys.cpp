#include "platform/EvdevKeys.h"

#include <array>
#include <utility>

namespace varlo {

namespace {

// (evdev code, virtual key) for every key of the key tables.
constexpr std::pair<uint16_t, uint8_t> kKeys[] = {
    {1, 0x1B}, // Esc
    {2, 0x31},
    {3, 0x32},
    {4, 0x33},
    {5, 0x34},
    {6, 0x35},
    {7, 0x36},
    {8, 0x37},
    {9, 0x38},
    {10, 0x39},
    {11, 0x30}, // 1..9, 0
    {12, 0xBD},
    {13, 0xBB},
    {14, 0x08},
    {15, 0x09}, // - = Backspace Tab
    {16, 0x51},
    {17, 0x57},
    {18, 0x45},
    {19, 0x52},
    {20, 0x54},
    {21, 0x59},
    {22, 0x55},
    {23, 0x49},
    {24, 0x4F},
    {25, 0x50}, // Q W E R T Y U I O P
    {26, 0xDB},
    {27, 0xDD},
    {28, 0x0D},
    {29, 0xA2}, // [ ] Enter Ctrl_L
    {30, 0x41},
    {31, 0x53},
    {32, 0x44},
    {33, 0x46},
    {34, 0x47},
    {35, 0x48},
    {36, 0x4A},
    {37, 0x4B},
    {38, 0x4C}, // A S D F G H J K L
    {39, 0xBA},
    {40, 0xDE},
    {41, 0xC0},
    {42, 0xA0},
    {43, 0xDC}, // ; ' ~ Shift_L backslash
    {44, 0x5A},
    {45, 0x58},
    {46, 0x43},
    {47, 0x56},
    {48, 0x42},
    {49, 0x4E},
    {50, 0x4D}, // Z X C V B N M
    {51, 0xBC},
    {52, 0xBE},
    {53, 0xBF},
    {54, 0xA1}, // , . / Shift_R
    {55, 0x6A},
    {56, 0xA4},
    {57, 0x20},
    {58, 0x14}, // keypad * Alt_L Space CapsLock
    {59, 0x70},
    {60, 0x71},
    {61, 0x72},
    {62, 0x73},
    {63, 0x74},
    {64, 0x75},
    {65, 0x76},
    {66, 0x77},
    {67, 0x78},
    {68, 0x79}, // F1..F10
    {69, 0x90},
    {70, 0x91}, // Num Lock, Scroll Lock
    {71, 0x67},
    {72, 0x68},
    {73, 0x69},
    {74, 0x6D},
    {75, 0x64},
    {76, 0x65},
    {77, 0x66},
    {78, 0x6B},
    {79, 0x61},
    {80, 0x62},
    {81, 0x63},
    {82, 0x60},
    {83, 0x6E}, // keypad 7 8 9 - 4 5 6 + 1 2 3 0 .
    {87, 0x7A},
    {88, 0x7B}, // F11 F12
    {92, 0x1C},
    {94, 0x1D}, // Henkan (Convert), Muhenkan (Nonconvert)
    {96, 0x0D},
    {97, 0xA3},
    {98, 0x6F},
    {99, 0x2C},
    {100, 0xA5}, // keypad Enter, Ctrl_R,
                 // keypad /, SysRq, Alt_R
    {102, 0x24},
    {103, 0x26},
    {104, 0x21},
    {105, 0x25},
    {106, 0x27},
    {107, 0x23},
    {108, 0x28},
    {109, 0x22},
    {110, 0x2D},
    {111, 0x2E}, // Home Up PgUp Left Right End Down
                 // PgDn Ins Del
    {119, 0x13},
    {121, 0x6C},
    {122, 0x15},
    {123, 0x19}, // Pause, keypad comma, Hangeul, Hanja
    {125, 0x5B},
    {126, 0x5C},
    {127, 0x5D}, // Win_L Win_R App
    {138, 0x2F},
    {142, 0x5F}, // Help, Sleep
    {183, 0x7C},
    {184, 0x7D},
    {185, 0x7E},
    {186, 0x7F},
    {187, 0x80},
    {188, 0x81},
    {189, 0x82},
    {190, 0x83},
    {191, 0x84},
    {192, 0x85},
    {193, 0x86},
    {194, 0x87},   // F13..F24
    {210, 0x2A},   // Print
    {0x161, 0x29}, // Select
};

constexpr uint32_t kTableSize = 0x162;

constexpr std::array<uint8_t, kTableSize> buildTable() {
    std::array<uint8_t, kTableSize> table{};
    for (const auto& [code, key] : kKeys) {
        table[code] = key;
    }
    return table;
}

constexpr std::array<uint8_t, kTableSize> kTable = buildTable();

} // namespace

uint8_t VirtualKeyOfEvdev(uint32_t evdevCode) {
    return evdevCode < kTableSize ? kTable[evdevCode] : 0;
}

} // namespace varlo
