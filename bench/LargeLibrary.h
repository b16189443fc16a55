// A library of any size, laid out as people with many macros keep theirs: folders of 60 macros
// (top-level folders of 60 such folders), the macros 2 to 60 steps long, 31 on average (a key
// pressed, held and released, with waits between).
#pragma once

#include "macros/MacroLibrary.h"

namespace varlo {

void FillLargeLibrary(MacroLibrary& library, int macros);

} // namespace varlo
