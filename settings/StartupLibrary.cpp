/*
 * Runs the macro library's share of start-up. LoadStartupLibrary reads the library file into a
 * LibraryLoad and mends it. Before rewriting a damaged or repaired file, it keeps the old bytes
 * with KeepAsBad. TakeStartupLibrary then moves the result, notices and fingerprints into the
 * store on the store's thread. After that, KeepProfilesMacros reconciles every profile's macro
 * buttons with the library and saves what changed. LibraryLoader runs a read function on its own
 * thread and hands the result over under a mutex.
 */
#include "settings/StartupLibrary.h"

#include "common/AtomicFile.h"
#include "common/FileCheck.h"
#include "common/GuardedSave.h"
#include "common/Utf16.h"
#include "settings/ButtonMacros.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileSlotPath.h"
#include "settings/StartupLoad.h"
#include "settings/TextLimits.h"

namespace varlo {

namespace {

int countItems(const MacroLibrary& library) {
    int items = 0;
    library.ForEachItemInFileOrder(
        [&items](const MacroItem&, const MacroItemLocation&) { ++items; });
    return items;
}

void writeLibrary(const std::filesystem::path& libraryFile, LibraryLoad& load) {
    // Each write adds its failures to `load.saved`, and the fingerprints record what was written
    // so later saves can spot outside changes.
    load.saved +=
        WriteLibraryFile(libraryFile, *load.library, MacroItemLocation::none(), &load.fingerprints);
}

// A library whose items were put elsewhere than the file says: the file is kept as it was, the
// user told where the items went, and the library written as it now is.
void keepRepairedLibrary(const std::filesystem::path& libraryFile, LibraryLoad& load) {
    const LibraryRepairs& r = load.repairs;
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
    // If KeepAsBad gives no copy, the notice says nothing of a kept file.
    notice += kept ? "; the file was kept as " + kept->string() : std::string();
    load.notices.push_back(notice);
    // The file is rewritten only when its old content was kept, so repairs never overwrite the
    // only copy.
    if (kept) {
        writeLibrary(libraryFile, load);
    }
}

} // namespace

LibraryLoad LoadStartupLibrary(const std::filesystem::path& libraryFile) {
    LibraryLoad load;
    const FileCheck libraryCheck = CheckFile(libraryFile, kLibraryFileLimit);
    if (libraryCheck.kind == FileCheck::Kind::NotAFile) {
        load.notAFile = true;
        return load;
    }
    MacroLibrary& library = *load.library;
    MacroItemLocation ignored;
    // The selected location is not needed at start-up, so it goes to a throwaway.
    load.loaded = ReadLibraryFile(libraryFile, library, ignored, &load.fingerprints, &load.repairs);
    if (const int mended = load.repairs.namesMended; mended > 0) {
        load.notices.push_back(DescribeReplacedNames(libraryFile.string(), mended));
    }
    // Names are cut before any rewrite below, so a file written here already holds the shortened
    // names.
    if (const int cut = CutLongNames(library); cut > 0) {
        load.notices.push_back(libraryFile.string() + ": " + std::to_string(cut) +
                               (cut == 1 ? " name was" : " names were") + " longer than " +
                               std::to_string(kMaxNameLength) +
                               " characters and cut to that length");
    }
    if (load.loaded && load.repairs.any()) {
        keepRepairedLibrary(libraryFile, load);
    }
    if (const std::string counts = DescribeCountRepairs(libraryFile.string(), load.repairs);
        !counts.empty() && load.loaded) {
        // Said once: the file gets the counts and ids the library now has.
        load.notices.push_back(counts);
        // After repairs, keepRepairedLibrary has already handled the write, so the counts alone do
        // not trigger a second one.
        if (!load.repairs.any()) {
            writeLibrary(libraryFile, load);
        }
    }
    std::error_code error;
    // symlink_status counts a dangling link as present, so a link to nowhere is treated as damage.
    // A file that is plainly missing stays an empty library with no notice and no write.
    if (!load.loaded &&
        std::filesystem::exists(std::filesystem::symlink_status(libraryFile, error))) {
        load.damaged = true;
        const auto kept = KeepAsBad(libraryFile);
        const int items = countItems(library);
        load.notices.push_back(
            (libraryCheck.kind == FileCheck::Kind::TooLarge
                 ? DescribeTooLarge(libraryFile, libraryCheck, "a macro library", kLibraryFileLimit)
                 : libraryFile.string() + " could not be read to its end") +
            (kept ? "; it was kept as " + kept->string() : std::string()) + ". The " +
            std::to_string(items) + (items == 1 ? " item" : " items") +
            " read before the damage stay in the library");
        // Only once the damaged file is safe may the readable part take its place.
        if (kept) {
            writeLibrary(libraryFile, load);
        }
    }
    return load;
}

void TakeStartupLibrary(SettingsStore& store, MacroLibrary& library, LibraryLoad&& load,
                        StartupReport& report) {
    // Move-assignment into the caller's object, rather than replacing it, is what keeps existing
    // references to `library` valid.
    library = std::move(*load.library);
    store.fingerprints.Merge(load.fingerprints);
    store.notices.insert(store.notices.end(), std::make_move_iterator(load.notices.begin()),
                         std::make_move_iterator(load.notices.end()));
    report.libraryLoaded = load.loaded;
    report.libraryDamaged = load.damaged;
    report.libraryRepairs = load.repairs;
    report.saved += load.saved;
}

void KeepProfilesMacros(SettingsStore& store, MacroLibrary& library, StartupReport& report) {
    bool libraryChanged = false;
    std::vector<int> changedProfiles;
    for (int index = 0; index < PROFILE_COUNT; ++index) {
        const std::filesystem::path file = ProfileSlotFile(store, index);
        ProfileRecord& profile = store.profiles[static_cast<size_t>(index)];
        // The slot file's name becomes the name given to the folder that collects this profile's
        // copied macros, so the same slot gets the same folder on each start.
        const ButtonMacroChanges changes = KeepButtonMacros(
            profile, index, library, fromUtf8(file.filename().string()), store.texts);
        for (const std::string& sentence : changes.sentences) {
            store.notices.push_back(sentence);
        }
        libraryChanged = libraryChanged || changes.libraryChanged;
        // Runs even when nothing was kept, so a button also follows library changes made since its
        // profile was saved.
        const bool followed = RefreshButtonCopies(profile, library, store.texts);
        if (changes.profileChanged || followed) {
            changedProfiles.push_back(index);
        }
    }
    // The library first: a profile file never names a macro its library does not hold yet.
    if (libraryChanged) {
        report.saved += WriteLibraryFile(store.configFile("MacroLibraryFile.mlf"), library,
                                         MacroItemLocation::none(), &store.fingerprints);
    }
    for (int index : changedProfiles) {
        report.saved += SaveProfileFile(store, index);
    }
}

LibraryLoader::LibraryLoader(std::filesystem::path libraryFile, Read read) {
    // The thread starts in the constructor body, after the mutex, result and callback members
    // exist. The lambda captures `this`, which is why the destructor joins.
    thread_ = std::thread([this, file = std::move(libraryFile), read = std::move(read)] {
        LibraryLoad load = read(file);
        std::function<void()> done;
        {
            std::lock_guard lock(mutex_);
            result_ = std::move(load);
            // The callback is copied under the lock and called after the lock is released. That
            // way it may call Take, which locks the same mutex, without deadlocking.
            done = done_;
        }
        if (done) {
            done();
        }
    });
}

LibraryLoader::~LibraryLoader() {
    // The callback is cleared before joining, so a thread that has not yet copied it calls nothing
    // during destruction.
    WhenDone(nullptr);
    thread_.join();
}

void LibraryLoader::WhenDone(std::function<void()> done) {
    bool already = false;
    {
        std::lock_guard lock(mutex_);
        done_ = done;
        already = result_.has_value();
    }
    // When the load has already finished, the new callback runs at once on the caller's thread
    // instead of the loader's.
    if (already && done) {
        done();
    }
}

std::optional<LibraryLoad> LibraryLoader::Take() {
    std::lock_guard lock(mutex_);
    std::optional<LibraryLoad> taken = std::move(result_);
    // Moving from an optional leaves it holding a moved-from value. The reset makes a second Take
    // return empty.
    result_.reset();
    return taken;
}

} // namespace varlo
