// Everything the program loads before it works on the data folder, in the order later steps rely
// on: folders, language texts, macro library, configuration with the five profiles, DPI table.
// varloctl loads it all at once; the window shows itself first and takes the library after.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "macros/MacroLibrary.h"
#include "macros/MacroLibraryFile.h"
#include "settings/ConfigFile.h"
#include "settings/DpiTable.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

namespace varlo {

struct StartupOptions {
    std::filesystem::path dataFolder;
    std::filesystem::path chosenDataFolder; // empty when dataFolder is the default one
    std::filesystem::path exeFolder;
    // Where the shipped language files are; empty to look beside the executable.
    std::filesystem::path languageSeedFolder;
    float uiScale = 1.0F;
};

struct StartupReport {
    bool foldersReady = false;
    // A file of the program is no file at all (a FIFO, a folder, a link to a device): nothing
    // else was read, repaired or written, and the caller says this and goes no further.
    std::string refused;
    int staleTemporariesRemoved = 0;
    std::vector<std::string> seededFiles;
    LanguageLoadResult language;
    bool libraryLoaded = false;
    // The library file did not read to its end: it was kept as MacroLibraryFile.mlf.bad (or
    // .bad.N) before anything could write the shortened library over it.
    bool libraryDamaged = false;
    // Items of the library whose place was taken or outside the tree (placed elsewhere or lost).
    LibraryRepairs libraryRepairs;
    ConfigLoadResult config;
    bool dpiTableBuilt = false;
    // Every file the load had to write and could not (seeding, repairs).
    SaveResult saved;
};

StartupReport StartupLoad(SettingsStore& store, MacroLibrary& library, DpiTable& dpiTable,
                          const StartupOptions& options);
// The same without the library (settings/StartupLibrary: read apart, joined later). The
// profiles' macro buttons keep the copies their files hold until the library joins.
StartupReport StartupLoadSettings(SettingsStore& store, DpiTable& dpiTable,
                                  const StartupOptions& options);

// The executable's folder (from /proc/self/exe).
std::filesystem::path executableFolder();
// The shipped language files: <exe>/resources/lang or <exe>/../share/varlo/lang.
std::filesystem::path findLanguageSeedFolder(const std::filesystem::path& exeFolder);
// Copies the language files that are missing from dataFolder/config. Returns their names.
std::vector<std::string> SeedLanguageFiles(const std::filesystem::path& seedFolder,
                                           const std::filesystem::path& dataFolder,
                                           SaveResult* saved = nullptr);

} // namespace varlo
