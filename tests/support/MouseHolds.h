// Whether the virtual mouse's own memory holds a profile: every button slot, the DPI levels
// and their colours, the rate, lift-off, debounce, lighting, power, motion wake-up and the
// macros its buttons play, compared byte for byte with what the profile's reports carry.
#pragma once

#include <string>
#include <vector>

#include "emulator/VirtualMouse.h"
#include "macros/MacroLibrary.h"
#include "settings/DpiTable.h"
#include "settings/ProfileRecord.h"
#include "settings/TextTable.h"

namespace varlo::test {

// One line per difference ("power: mouse 06 01, profile 09 01"); empty when it holds it.
std::vector<std::string> DifferencesFrom(const VirtualFirmware& firmware, ProfileRecord profile,
                                         const DpiTable& table, const MacroLibrary& library,
                                         const TextTable& texts);

} // namespace varlo::test
