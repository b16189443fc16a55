#include "settings/StartupLoad.h"

#include <unistd.h>

#include "macros/MacroLibraryFile.h"

namespace varlo {

namespace {
constexpr const char* kLanguageFiles[] = {"Lan_EN.txt", "Lan_VN.txt", "LanSetting.ini"};

// Copies through a temporary file so that a half-copied file never appears.
bool copyAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::path temporary = to;
    temporary += ".tmp-seed";
    std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, to, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
} // namespace

std::filesystem::path executableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : exe.parent_path();
}

std::filesystem::path findLanguageSeedFolder(const std::filesystem::path& exeFolder) {
    std::error_code error;
    for (const auto& candidate :
         {exeFolder / "resources" / "lang", exeFolder / ".." / "share" / "varlo" / "lang"}) {
        if (std::filesystem::is_regular_file(candidate / "Lan_EN.txt", error)) {
            return candidate;
        }
    }
    return {};
}

std::vector<std::string> SeedLanguageFiles(const std::filesystem::path& seedFolder,
                                           const std::filesystem::path& dataFolder) {
    std::vector<std::string> seeded;
    if (seedFolder.empty()) {
        return seeded;
    }
    std::error_code error;
    for (const char* name : kLanguageFiles) {
        const std::filesystem::path target = dataFolder / "config" / name;
        if (std::filesystem::exists(target, error)) {
            continue;
        }
        if (copyAtomically(seedFolder / name, target)) {
            seeded.emplace_back(name);
        }
    }
    return seeded;
}

StartupReport StartupLoad(SettingsStore& store, MacroLibrary& library, DpiTable& dpiTable,
                          const StartupOptions& options) {
    StartupReport report;
    store.dataFolder = options.dataFolder;
    store.exeFolder = options.exeFolder;
    std::error_code error;
    std::filesystem::create_directories(store.dataFolder / "config", error);
    report.foldersReady = std::filesystem::is_directory(store.dataFolder / "config", error);

    std::filesystem::path seeds = options.languageSeedFolder;
    if (seeds.empty()) {
        seeds = findLanguageSeedFolder(options.exeFolder);
    }
    report.seededFiles = SeedLanguageFiles(seeds, store.dataFolder);
    report.language = LoadLanguage(store.dataFolder, store.texts, options.uiScale);

    MacroItemLocation ignored;
    report.libraryLoaded =
        ReadLibraryFile(store.configFile("MacroLibraryFile.mlf"), library, ignored);

    report.config = LoadConfiguration(store);
    report.dpiTableBuilt = BuildDpiTable(dpiTable, store.sensorId);
    return report;
}

} // namespace varlo
