/*
 * Drives the start-up load. The first part sets the folders, refuses a config or library path that
 * is not a file, seeds missing language files and loads the language. StartupLoad then reads and
 * takes in the library on the calling thread before the last part. The last part loads the
 * configuration and profiles, builds the DPI table and removes stale temporaries. Only after it
 * succeeds are the profiles' macro buttons reconciled. StartupLoadSettings runs the two parts
 * without the library step, leaving TakeStartupLibrary and KeepProfilesMacros to the caller.
 */
#include "settings/StartupLoad.h"

#include <fstream>
#include <iterator>

#include "common/AtomicFile.h"
#include "common/FileCheck.h"
#include "common/GuardedSave.h"
#include "common/Utf16.h"
#include "device/MousePicture.h"
#include "macros/MacroLibraryFile.h"
#include "settings/ButtonMacros.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileSlotPath.h"
#include "settings/StartupLibrary.h"
#include "settings/TextLimits.h"

namespace varlo {

namespace {
// These files are copied into config when missing, and their temporaries count as the program's
// own when stale ones are cleared.
constexpr const char* kLanguageFiles[] = {"Lan_EN.txt", "Lan_VN.txt", "LanSetting.ini"};
// A save takes milliseconds; a temporary this old belongs to no save still running.
constexpr std::chrono::hours kStaleTemporaryAge{1};

} // namespace

std::filesystem::path executableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // /proc/self/exe names the running binary on Linux. If it cannot be read, the current folder
    // stands in.
    return error ? std::filesystem::current_path(error) : exe.parent_path();
}

std::filesystem::path findLanguageSeedFolder(const std::filesystem::path& exeFolder) {
    std::error_code error;
    for (const auto& candidate :
         {exeFolder / "resources" / "lang", exeFolder / ".." / "share" / "varlo" / "lang"}) {
        // A folder counts as a seed only when it holds Lan_EN.txt as a regular file. The resources
        // folder beside the binary is tried before the share folder above it.
        if (std::filesystem::is_regular_file(candidate / "Lan_EN.txt", error)) {
            return candidate;
        }
    }
    return {};
}

std::vector<std::string> SeedLanguageFiles(const std::filesystem::path& seedFolder,
                                           const std::filesystem::path& dataFolder,
                                           SaveResult* saved) {
    std::vector<std::string> seeded;
    if (seedFolder.empty()) {
        return seeded;
    }
    std::error_code error;
    for (const char* name : kLanguageFiles) {
        const std::filesystem::path target = dataFolder / "config" / name;
        // Anything already at the target, even a dangling link, is left untouched, so a user's
        // edited copy is never replaced.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
            continue;
        }
        std::ifstream in(seedFolder / name, std::ios::binary);
        if (!in) {
            continue;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // The copy goes through WriteFileAtomically, so a failure leaves no partial file. The
        // failure is recorded and the other files are still tried.
        if (const auto failure = WriteFileAtomically(target, bytes)) {
            if (saved != nullptr) {
                saved->failures.push_back(*failure);
            }
            continue;
        }
        seeded.emplace_back(name);
    }
    return seeded;
}

namespace {

// Folders, the refusal of what is no file, the language: false when the start is refused.
bool loadFirstPart(SettingsStore& store, const StartupOptions& options, StartupReport& report) {
    store.dataFolder = options.dataFolder;
    store.chosenDataFolder = options.chosenDataFolder;
    store.exeFolder = options.exeFolder;
    std::error_code error;
    // Errors creating the folder are not fatal here. `foldersReady` records whether config exists
    // afterwards.
    std::filesystem::create_directories(store.dataFolder / "config", error);
    report.foldersReady = std::filesystem::is_directory(store.dataFolder / "config", error);
    for (const auto& [file, limit] :
         {std::pair{store.configFile("config.ini"), kConfigFileLimit},
          std::pair{store.configFile("MacroLibraryFile.mlf"), kLibraryFileLimit}}) {
        // Both files are checked before any other file is touched, so a start that will be refused
        // writes nothing.
        if (const FileCheck check = CheckFile(file, limit);
            check.kind == FileCheck::Kind::NotAFile) {
            report.refused = DescribeNotAFile(file, check);
            return false;
        }
    }

    std::filesystem::path seeds = options.languageSeedFolder;
    if (seeds.empty()) {
        seeds = findLanguageSeedFolder(options.exeFolder);
    }
    report.seededFiles = SeedLanguageFiles(seeds, store.dataFolder, &report.saved);
    report.language = LoadLanguage(store.dataFolder, store.texts, options.uiScale);
    if (report.language.loaded) {
        // A copy seeded by an earlier version lacks the texts added since: those come from the
        // shipped file of the same language (the copy is the user's and stays as it is).
        TextTable shipped;
        if (ReadLanguageFile(seeds / report.language.file.filename(), shipped, options.uiScale)) {
            for (int number = 0; number < TEXT_COUNT; ++number) {
                // Only texts left empty by the user's copy are filled in. Texts the copy already
                // has are kept.
                if (store.texts[number].empty() && !shipped[number].empty()) {
                    store.texts.set(number, shipped[number]);
                }
            }
        }
    }
    return true;
}

// The configuration and profiles, the DPI table, stale temporaries: false when refused.
bool loadLastPart(SettingsStore& store, DpiTable& dpiTable, StartupReport& report) {
    report.config = LoadConfiguration(store);
    report.saved += report.config.saved;
    if (!report.config.refused.empty()) {
        report.refused = report.config.refused;
        return false;
    }
    // Built after the configuration load, from the store's sensorId.
    report.dpiTableBuilt = BuildDpiTable(dpiTable, store.sensorId);
    // Only the temporaries of the program's own files: the user may keep other files here.
    const auto slotFiles = ProfileSlotFiles(store);
    const auto withoutCopySuffix = [](std::string_view target) {
        // The copies kept beside a file are written through temporaries of their own names.
        return target.substr(0, target.find(kTheirsSuffix));
    };
    const auto inConfig = [&](std::string_view target) {
        const std::string_view name = withoutCopySuffix(target);
        for (const char* own : {"config.ini", "MacroLibraryFile.mlf"}) {
            if (name == own) {
                return true;
            }
        }
        for (const char* language : kLanguageFiles) {
            if (name == language) {
                return true;
            }
        }
        for (int i = 0; i < PROFILE_COUNT; ++i) {
            if (name == "default" + std::to_string(i) + ".psf" ||
                name == slotFiles[static_cast<size_t>(i)].filename().string()) {
                return true;
            }
        }
        return false;
    };
    const auto inDataFolder = [&](std::string_view target) {
        const std::string_view name = withoutCopySuffix(target);
        return name == "varlo.conf" || name == kMousePictureFileName;
    };
    report.staleTemporariesRemoved =
        RemoveStaleTemporaries(store.dataFolder / "config", kStaleTemporaryAge, inConfig) +
        RemoveStaleTemporaries(store.dataFolder, kStaleTemporaryAge, inDataFolder);
    return true;
}

} // namespace

StartupReport StartupLoad(SettingsStore& store, MacroLibrary& library, DpiTable& dpiTable,
                          const StartupOptions& options) {
    StartupReport report;
    if (!loadFirstPart(store, options, report)) {
        return report;
    }
    // The library is taken before the last part, so KeepProfilesMacros later sees both the library
    // and the loaded profiles.
    TakeStartupLibrary(store, library, LoadStartupLibrary(store.configFile("MacroLibraryFile.mlf")),
                       report);
    // A refused configuration skips macro reconciliation, so nothing is written over profiles that
    // were not loaded.
    if (loadLastPart(store, dpiTable, report)) {
        KeepProfilesMacros(store, library, report);
    }
    return report;
}

StartupReport StartupLoadSettings(SettingsStore& store, DpiTable& dpiTable,
                                  const StartupOptions& options) {
    StartupReport report;
    if (loadFirstPart(store, options, report)) {
        // The result is ignored: report.refused already records a refusal, and nothing follows in
        // this function.
        loadLastPart(store, dpiTable, report);
    }
    return report;
}

} // namespace varlo
