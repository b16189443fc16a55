// The macro library's part of the start-up load. The file is read and mended apart from the
// store, so the window can read it on a thread of its own while it shows its first frame; what
// joins it to the store (the fingerprints, the notices, the profiles' macro buttons) runs on the
// thread that owns the store.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/FileFingerprints.h"
#include "common/SaveResult.h"
#include "macros/MacroLibrary.h"
#include "macros/MacroLibraryFile.h"
#include "settings/SettingsStore.h"

namespace varlo {

struct StartupReport;

struct LibraryLoad {
    std::unique_ptr<MacroLibrary> library = std::make_unique<MacroLibrary>();
    // The library file's own entry, merged into the store's when the load joins it.
    FileFingerprints fingerprints;
    std::vector<std::string> notices;
    bool notAFile = false; // nothing was read (the settings' part refuses the start)
    bool loaded = false;
    bool damaged = false;
    LibraryRepairs repairs;
    SaveResult saved; // the repairs' writes that failed
};

// Reads the library file, and writes it back mended where it had to be (a damaged file is kept
// as .bad first). Touches no store: safe on any thread while the store is used elsewhere.
LibraryLoad LoadStartupLibrary(const std::filesystem::path& libraryFile);

// The loaded library takes the place of `library` (references to it stay valid); its notices
// and fingerprints join the store's, its outcome the report's.
void TakeStartupLibrary(SettingsStore& store, MacroLibrary& library, LibraryLoad&& load,
                        StartupReport& report);

// Buttons whose macro the library lacks, or has with other steps, keep what they play: their
// copies join the library (in a folder named for the profile's file). Then every macro button
// follows the library macro it names (its copy and label), and the files are written, the
// library first, so the next start finds them in line.
void KeepProfilesMacros(SettingsStore& store, MacroLibrary& library, StartupReport& report);

// The library read on a thread of its own. Whoever waits for it is called once it is done (on
// the loader's thread, or at once when it is done already) and takes it on its own thread.
class LibraryLoader {
public:
    using Read = std::function<LibraryLoad(const std::filesystem::path&)>;
    LibraryLoader(std::filesystem::path libraryFile, Read read);
    // Waits for the thread: nothing is left running over a file.
    ~LibraryLoader();
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // Replaces any earlier one; an empty function stops the calls.
    void WhenDone(std::function<void()> done);
    // The load once it is done, once; nothing before.
    std::optional<LibraryLoad> Take();

private:
    std::mutex mutex_;
    std::optional<LibraryLoad> result_;
    std::function<void()> done_;
    std::thread thread_;
};

} // namespace varlo
