#include "FuzzFile.h"
#include "settings/ConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varlo::fuzz::writeInput("config.ini", data, size);
    varlo::SettingsStore store;
    store.dataFolder = varlo::fuzz::scratchFolder();
    varlo::LoadConfiguration(store);
    (void)store.activeProfile();
    return 0;
}
