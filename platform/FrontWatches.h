// Makes the watch of a desk's own source of the program in front (the X11 one is
// ActiveWindowWatch, which also picks windows).
#pragma once

#include <memory>

#include "desktop/FrontSource.h"
#include "platform/FrontWatch.h"

namespace varlo {

// The watch of `source` on this desk, or nothing where it cannot start (no socket, no such
// protocol, not built in).
std::unique_ptr<FrontWatch> MakeFrontWatch(FrontSource source, const DeskEnvironment& desk);

} // namespace varlo
