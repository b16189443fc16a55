/*
 * Reads any bytes as a profile file; when the read succeeds, no button's macro may claim more
 * steps than MACRO_ACTION_MAX.
 */
#include "FuzzFile.h"
#include "settings/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varlo::CStdioFileEx file;
    varlo::fuzz::openInput(file, data, size);
    varlo::ProfileRecord profile;
    if (varlo::ReadProfileFile(file, profile)) {
        for (const auto& button : profile.buttons) {
            if (button.macro.MacroActionNum > varlo::MACRO_ACTION_MAX) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
