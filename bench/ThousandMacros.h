// The large library the benchmarks share: 1,000 macros of 60 steps each (a key and a 30 ms
// delay by turns), in 17 top-level folders.
#pragma once

#include "macros/MacroLibrary.h"

namespace varlo {

void FillThousandMacros(MacroLibrary& library);

} // namespace varlo
