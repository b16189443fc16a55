#include "FuzzFile.h"
#include "settings/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = varlo::fuzz::writeInput("profile.psf", data, size);
    varlo::ProfileRecord profile;
    if (varlo::ReadProfileFile(path, profile)) {
        for (const auto& button : profile.buttons) {
            if (button.macro.MacroActionNum > varlo::MACRO_ACTION_MAX) {
                __builtin_trap();
            }
        }
        varlo::WriteProfileFile(profile, path);
    }
    return 0;
}
