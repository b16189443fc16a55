/*
 * Makes a single FcInit call; its boolean result is not checked.
 */
#include "platform/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace varlo {

void LoadFontConfiguration() {
    FcInit();
}

} // namespace varlo
