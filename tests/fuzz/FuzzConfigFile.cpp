// The configuration parser and the checks of the profile paths it names, in memory: the paths
// are checked against a data folder the target made, and nothing is written.
#include "FuzzFile.h"
#include "settings/ConfigFile.h"
#include "settings/ProfileSlotPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varlo::CStdioFileEx file;
    varlo::fuzz::openInput(file, data, size);
    static varlo::SettingsStore store; // five whole profiles: built once
    store.dataFolder = varlo::fuzz::scratchFolder();
    store.appSettings = {};
    store.notices.clear();
    varlo::ReadConfiguration(file, store.appSettings);
    varlo::VetProfileSlotPaths(store);
    const auto config = (store.dataFolder / "config").lexically_normal();
    for (int i = 0; i < varlo::PROFILE_COUNT; ++i) {
        // After the checks every stored path leads into the config folder.
        const auto relative = store.resolvePath(store.appSettings.profileFilePath(i))
                                  .lexically_normal()
                                  .lexically_relative(config);
        if (relative.empty() || *relative.begin() == "..") {
            __builtin_trap(); // a profile file outside the config folder
        }
    }
    (void)store.activeProfile();
    return 0;
}
