// varlo.conf as the window and varloctl read it from the data folder: any bytes give options
// within their ranges, and the options written back read as the same.
#include "FuzzFile.h"
#include "desktop/VarloOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varlo;
    const std::filesystem::path folder = fuzz::scratchFolder();
    fuzz::writeInput("../varlo.conf", data, size);
    FileFingerprints prints;
    const VarloOptions options = LoadVarloOptions(folder, &prints);
    if (options.lowBatteryPercent < 0 || options.lowBatteryPercent > 100 ||
        options.lowBatteryWarned < 0 || options.lowBatteryWarned > 2 ||
        prints.Find(VarloOptionsFile(folder)) == nullptr) {
        __builtin_trap();
    }
    fuzz::writeInput("../varlo.conf",
                     reinterpret_cast<const uint8_t*>(VarloOptionsBytes(options).data()),
                     VarloOptionsBytes(options).size());
    if (!(LoadVarloOptions(folder) == options)) {
        __builtin_trap();
    }
    return 0;
}
