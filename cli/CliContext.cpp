#include "cli/CliContext.h"

#include <iostream>

#include "common/Utf16.h"
#include "settings/ProfileRecord.h"

namespace varlo::cli {

void CliContext::load() {
    StartupOptions options;
    options.dataFolder = dataDir.empty() ? defaultDataFolder() : std::filesystem::path(dataDir);
    options.exeFolder = executableFolder();
    startup = StartupLoad(store, *library, dpiTable, options);
    if (!startup.foldersReady) {
        throw CommandError{"cannot create the data folder " +
                           (options.dataFolder / "config").string()};
    }
}

void CliContext::print(const std::string& text) const {
    std::cout << text;
}

void CliContext::print(const Json& json) const {
    std::cout << json.dump() << '\n';
}

int CliContext::profileIndexArgument(int index) {
    if (index < 0 || index >= PROFILE_COUNT) {
        throw CommandError{"profile index must be 0 to 4, not " + std::to_string(index)};
    }
    return index;
}

std::string utf8(const std::u16string& text) {
    return toUtf8(text);
}

std::string colourHex(uint32_t colour) {
    return toUtf8(hexDigits(redOf(colour), 2) + hexDigits(greenOf(colour), 2) +
                  hexDigits(blueOf(colour), 2));
}

} // namespace varlo::cli
