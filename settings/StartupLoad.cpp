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
#include "settings/TextLimits.h"

namespace varlo {

namespace {
constexpr const char* kLanguageFiles[] = {"Lan_EN.txt", "Lan_VN.txt", "LanSetting.ini"};
// A save takes milliseconds; a temporary this old belongs to no save still running.
constexpr std::chrono::hours kStaleTemporaryAge{1};

int countItems(const MacroLibrary& library) {
    int items = 0;
    library.ForEachItemInFileOrder(
        [&items](const MacroItem&, const MacroItemLocation&) { ++items; });
    return items;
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
                                           const std::filesystem::path& dataFolder,
                                           SaveResult* saved) {
    std::vector<std::string> seeded;
    if (seedFolder.empty()) {
        return seeded;
    }
    std::error_code error;
    for (const char* name : kLanguageFiles) {
        const std::filesystem::path target = dataFolder / "config" / name;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
            continue;
        }
        std::ifstream in(seedFolder / name, std::ios::binary);
        if (!in) {
            continue;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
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
// A library whose items were put elsewhere than the file says: the file is kept as it was, the
// user told where the items went, and the library written as it now is.
void keepRepairedLibrary(SettingsStore& store, const MacroLibrary& library,
                         const std::filesystem::path& libraryFile, StartupReport& report) {
    const LibraryRepairs& r = report.libraryRepairs;
    const auto kept = KeepAsBad(libraryFile);
    const int total = r.moved + r.lost;
    std::string notice = libraryFile.string() + " gave " + std::to_string(total) +
                         (total == 1 ? " item a place" : " items places") +
                         " that another item took first or that lie outside the library";
    if (r.moved > 0) {
        notice += "; " + std::to_string(r.moved) +
                  (r.moved == 1 ? " is now in the first free place of its folder"
                                : " are now in the first free places of their folders") +
                  " (the top level when the folder is missing or full)";
    }
    if (r.lost > 0) {
        notice += "; " + std::to_string(r.lost) + " could not be placed (the library is full)";
    }
    notice += kept ? "; the file was kept as " + kept->string() : std::string();
    store.notices.push_back(notice);
    if (kept) {
        report.saved +=
            WriteLibraryFile(libraryFile, library, MacroItemLocation::none(), &store.fingerprints);
    }
}

// Buttons whose macro this library lacks, or has with other steps, keep what they play: their
// copies join the library (in a folder named for the profile's file). Then every macro button
// follows the library macro it names (its copy and label), and the files are written, so that
// the next start finds them in line.
void KeepProfilesMacros(SettingsStore& store, MacroLibrary& library,
                        const std::filesystem::path& libraryFile, StartupReport& report) {
    bool libraryChanged = false;
    std::vector<int> changedProfiles;
    for (int index = 0; index < PROFILE_COUNT; ++index) {
        const std::filesystem::path file = ProfileSlotFile(store, index);
        ProfileRecord& profile = store.profiles[static_cast<size_t>(index)];
        const ButtonMacroChanges changes = KeepButtonMacros(
            profile, index, library, fromUtf8(file.filename().string()), store.texts);
        for (const std::string& sentence : changes.sentences) {
            store.notices.push_back(sentence);
        }
        libraryChanged = libraryChanged || changes.libraryChanged;
        const bool followed = RefreshButtonCopies(profile, library, store.texts);
        if (changes.profileChanged || followed) {
            changedProfiles.push_back(index);
        }
    }
    // The library first: a profile file never names a macro its library does not hold yet.
    if (libraryChanged) {
        report.saved +=
            WriteLibraryFile(libraryFile, library, MacroItemLocation::none(), &store.fingerprints);
    }
    for (int index : changedProfiles) {
        report.saved += SaveProfileFile(store, index);
    }
}
} // namespace

StartupReport StartupLoad(SettingsStore& store, MacroLibrary& library, DpiTable& dpiTable,
                          const StartupOptions& options) {
    StartupReport report;
    store.dataFolder = options.dataFolder;
    store.chosenDataFolder = options.chosenDataFolder;
    store.exeFolder = options.exeFolder;
    std::error_code error;
    std::filesystem::create_directories(store.dataFolder / "config", error);
    report.foldersReady = std::filesystem::is_directory(store.dataFolder / "config", error);
    const std::filesystem::path libraryFile = store.configFile("MacroLibraryFile.mlf");
    for (const auto& [file, limit] : {std::pair{store.configFile("config.ini"), kConfigFileLimit},
                                      std::pair{libraryFile, kLibraryFileLimit}}) {
        if (const FileCheck check = CheckFile(file, limit);
            check.kind == FileCheck::Kind::NotAFile) {
            report.refused = DescribeNotAFile(file, check);
            return report;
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
                if (store.texts[number].empty() && !shipped[number].empty()) {
                    store.texts.set(number, shipped[number]);
                }
            }
        }
    }

    MacroItemLocation ignored;
    const FileCheck libraryCheck = CheckFile(libraryFile, kLibraryFileLimit);
    report.libraryLoaded =
        ReadLibraryFile(libraryFile, library, ignored, &store.fingerprints, &report.libraryRepairs);
    if (const int mended = report.libraryRepairs.namesMended; mended > 0) {
        store.notices.push_back(DescribeReplacedNames(libraryFile.string(), mended));
    }
    if (const int cut = CutLongNames(library); cut > 0) {
        store.notices.push_back(libraryFile.string() + ": " + std::to_string(cut) +
                                (cut == 1 ? " name was" : " names were") + " longer than " +
                                std::to_string(kMaxNameLength) +
                                " characters and cut to that length");
    }
    if (report.libraryLoaded && report.libraryRepairs.any()) {
        keepRepairedLibrary(store, library, libraryFile, report);
    }
    if (const std::string counts =
            DescribeCountRepairs(libraryFile.string(), report.libraryRepairs);
        !counts.empty() && report.libraryLoaded) {
        // Said once: the file gets the counts and ids the library now has.
        store.notices.push_back(counts);
        if (!report.libraryRepairs.any()) {
            report.saved += WriteLibraryFile(libraryFile, library, MacroItemLocation::none(),
                                             &store.fingerprints);
        }
    }
    if (!report.libraryLoaded &&
        std::filesystem::exists(std::filesystem::symlink_status(libraryFile, error))) {
        report.libraryDamaged = true;
        const auto kept = KeepAsBad(libraryFile);
        const int items = countItems(library);
        store.notices.push_back(
            (libraryCheck.kind == FileCheck::Kind::TooLarge
                 ? DescribeTooLarge(libraryFile, libraryCheck, "a macro library", kLibraryFileLimit)
                 : libraryFile.string() + " could not be read to its end") +
            (kept ? "; it was kept as " + kept->string() : std::string()) + ". The " +
            std::to_string(items) + (items == 1 ? " item" : " items") +
            " read before the damage stay in the library");
        // Only once the damaged file is safe may the readable part take its place.
        if (kept) {
            report.saved += WriteLibraryFile(libraryFile, library, MacroItemLocation::none(),
                                             &store.fingerprints);
        }
    }

    report.config = LoadConfiguration(store);
    report.saved += report.config.saved;
    if (!report.config.refused.empty()) {
        report.refused = report.config.refused;
        return report;
    }
    KeepProfilesMacros(store, library, libraryFile, report);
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
    return report;
}

} // namespace varlo
