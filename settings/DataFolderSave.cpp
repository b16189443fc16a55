/*
 * Writes config.ini, each profile file and the macro library through guarded saves and gathers
 * into one DataFolderSave what failed, what was read back and which other versions were kept as
 * copies. When a save meets another program's newer file, the program reads that file back if it
 * parses. If it does not parse, keepUnreadable writes the program's bytes and keeps the other file
 * as a copy. Profile paths are taken both before and after config.ini is handled, because a
 * config.ini that is read back can name other profile files.
 */
#include "settings/DataFolderSave.h"

#include "common/CStdioFileEx.h"
#include "common/GuardedSave.h"
#include "common/SmallFile.h"
#include "macros/MacroLibraryFile.h"
#include "settings/ConfigFile.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileSlotPath.h"
#include "settings/TextLimits.h"

namespace varlo {

namespace {

// The size limits for each kind of file; the same rules go to the guarded save and to any later
// save beside theirs.
constexpr SaveRules kConfigRules{kConfigFileLimit};
constexpr SaveRules kProfileRules{kProfileFileLimit};

// The other program's version is not readable: it is kept as a copy and ours written instead.
void keepUnreadable(DataFolderSave& result, FileFingerprints& prints,
                    const std::filesystem::path& path, const std::string& bytes,
                    const SaveRules& rules) {
    // Only a WrittenBesideTheirs outcome adds a sentence; any other outcome only adds its failures
    // to result.saved.
    const GuardedSave save = SaveBesideTheirs(prints, path, bytes, rules);
    result.saved += save.saved;
    if (save.outcome == SaveOutcome::WrittenBesideTheirs) {
        result.theirsKept.push_back(DescribeTheirsKept(save, path));
    }
}

// The same bookkeeping as keepUnreadable, for a save that has already been made.
void note(DataFolderSave& result, const GuardedSave& save, const std::filesystem::path& path) {
    result.saved += save.saved;
    if (save.outcome == SaveOutcome::WrittenBesideTheirs) {
        result.theirsKept.push_back(DescribeTheirsKept(save, path));
    }
}

} // namespace

// Counts config.ini and the profiles only; the two library flags play no part.
bool DataFolderSave::anySettingReloaded() const {
    bool any = configReloaded;
    for (bool reloaded : profileReloaded) {
        any = any || reloaded;
    }
    return any;
}

// Flags are ORed, so a reload or a left file reported by either side stays reported; failures are
// added, and the kept-copy sentences are appended in order.
DataFolderSave& DataFolderSave::operator+=(const DataFolderSave& other) {
    saved += other.saved;
    configReloaded = configReloaded || other.configReloaded;
    for (size_t i = 0; i < profileReloaded.size(); ++i) {
        profileReloaded[i] = profileReloaded[i] || other.profileReloaded[i];
    }
    libraryReloaded = libraryReloaded || other.libraryReloaded;
    libraryLeftTheirs = libraryLeftTheirs || other.libraryLeftTheirs;
    theirsKept.insert(theirsKept.end(), other.theirsKept.begin(), other.theirsKept.end());
    return *this;
}

DataFolderSave SaveSettingsFiles(SettingsStore& store) {
    DataFolderSave result;
    const std::filesystem::path config = store.configFile("config.ini");
    // Taken before config.ini is handled, so that a reload naming other profile files can be
    // detected in the loop below.
    const std::array<std::filesystem::path, PROFILE_COUNT> slotFiles = ProfileSlotFiles(store);
    const std::string configBytes = ConfigurationBytes(store.appSettings);
    const GuardedSave configSave =
        SaveUnlessChangedElsewhere(store.fingerprints, config, configBytes, kConfigRules);
    note(result, configSave, config);
    // TheirsNewer means config.ini was not written because another program changed it; the program
    // reads it back rather than overwrite it.
    if (configSave.outcome == SaveOutcome::TheirsNewer) {
        if (ReloadConfiguration(store)) {
            result.configReloaded = true;
            // The reloaded paths are vetted before slotFilesNow is derived from them.
            VetProfileSlotPaths(store);
        } else {
            // A false reload leaves store.appSettings as it was, so the program's bytes are
            // written and the other file is kept as a copy.
            keepUnreadable(result, store.fingerprints, config, configBytes, kConfigRules);
        }
    }
    const std::array<std::filesystem::path, PROFILE_COUNT> slotFilesNow = ProfileSlotFiles(store);
    for (int i = 0; i < PROFILE_COUNT; ++i) {
        const std::filesystem::path& path = slotFilesNow[static_cast<size_t>(i)];
        if (path != slotFiles[static_cast<size_t>(i)]) {
            // config.ini now names another file for this profile: that file is the profile.
            result.profileReloaded[static_cast<size_t>(i)] = true;
            // Nothing is written to the newly named file; the load is given result.saved to add
            // to.
            LoadProfileFile(store, i, &result.saved);
            continue;
        }
        ProfileRecord& profile = store.profiles[static_cast<size_t>(i)];
        const std::string bytes = ProfileFileBytes(profile);
        const GuardedSave save =
            SaveUnlessChangedElsewhere(store.fingerprints, path, bytes, kProfileRules);
        note(result, save, path);
        // Any other outcome has already been recorded by note.
        if (save.outcome != SaveOutcome::TheirsNewer) {
            continue;
        }
        // The file is read into a copy, so a read that fails leaves the profile in memory
        // untouched; only a full read replaces it.
        ProfileRecord candidate = profile;
        std::vector<std::string> mended;
        if (ReadProfileFile(path, candidate, &store.fingerprints, &mended)) {
            TidyReadTexts(store, i, path, candidate, mended);
            profile = std::move(candidate);
            result.profileReloaded[static_cast<size_t>(i)] = true;
        } else {
            // The unreadable profile file is kept aside, and the program's own profile is written.
            keepUnreadable(result, store.fingerprints, path, bytes, kProfileRules);
        }
    }
    return result;
}

// The library's newer file from another program is never read here; the result only reports it as
// left, and the caller's fingerprints are used, so another thread can pass its own.
DataFolderSave SaveLibraryLeavingTheirs(FileFingerprints& prints, const std::filesystem::path& path,
                                        const MacroLibrary& library) {
    DataFolderSave result;
    const std::string bytes = LibraryFileBytes(library, MacroItemLocation::none());
    const GuardedSave save =
        SaveUnlessChangedElsewhere(prints, path, bytes, SaveRules{kLibraryFileLimit});
    note(result, save, path);
    result.libraryLeftTheirs = save.outcome == SaveOutcome::TheirsNewer;
    return result;
}

DataFolderSave SaveLibraryFile(SettingsStore& store, MacroLibrary& library, bool readBack,
                               bool rewrite) {
    const std::filesystem::path path = store.configFile("MacroLibraryFile.mlf");
    // With neither flag set, this is exactly the leave-theirs save.
    if (!readBack && !rewrite) {
        return SaveLibraryLeavingTheirs(store.fingerprints, path, library);
    }
    DataFolderSave result;
    const std::string bytes = LibraryFileBytes(library, MacroItemLocation::none());
    // `rewrite` travels in the rules, so the guarded save itself decides whether differing bytes
    // are written.
    const SaveRules rules{kLibraryFileLimit, rewrite};
    const GuardedSave save = SaveUnlessChangedElsewhere(store.fingerprints, path, bytes, rules);
    note(result, save, path);
    // The function returns here when the file was written or when a read-back is not wanted;
    // libraryLeftTheirs is then true only for an unread newer file.
    if (save.outcome != SaveOutcome::TheirsNewer || !readBack) {
        result.libraryLeftTheirs = save.outcome == SaveOutcome::TheirsNewer;
        return result;
    }
    // Parsed from one copy of the bytes, first into a scratch library: a file that does not read
    // to its end must not replace the program's macros with its readable part.
    const SmallFile theirs = ReadSmallFile(path, kLibraryFileLimit);
    MacroItemLocation ignored;
    LibraryRepairs repairs;
    // Each call opens a fresh in-memory file over the same bytes, so the scratch parse and the
    // real parse see identical input.
    auto parse = [&theirs, &ignored, &repairs](MacroLibrary& into) {
        CStdioFileEx file;
        file.OpenBuffer(std::vector<unsigned char>(theirs.bytes.begin(), theirs.bytes.end()));
        return ReadLibraryFile(file, into, ignored, &repairs);
    };
    MacroLibrary scratch;
    if (theirs.read() && parse(scratch)) {
        // Its result is not checked, because the scratch parse has just shown that these bytes
        // read to their end.
        parse(library);
        if (repairs.namesMended > 0) {
            store.notices.push_back(DescribeReplacedNames(path.string(), repairs.namesMended));
        }
        if (CutLongNames(library) > 0) {
            store.notices.push_back(path.string() + ": names longer than " +
                                    std::to_string(kMaxNameLength) +
                                    " characters were cut to that length");
        }
        // Records both the disk bytes read and the library's own fingerprint, so the next save
        // compares against this read-back.
        store.fingerprints.Record(path, FingerprintOf(theirs.bytes),
                                  LibraryFingerprint(library, MacroItemLocation::none()));
        result.libraryReloaded = true;
    } else {
        // Reached when the file could not be read within the limit or did not parse; the program's
        // bytes are written and theirs is kept aside.
        keepUnreadable(result, store.fingerprints, path, bytes, rules);
    }
    return result;
}

} // namespace varlo
