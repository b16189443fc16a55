/*
 * Decides which file each profile slot may use. ProfileSlotProblem runs the stored text through a
 * fixed sequence of checks: lexical placement, name, where symlinks lead, file type, and sharing
 * with other slots. It returns the first reason found. slotFilesUpTo resolves slots in index order
 * and feeds each result into the next slot's check, so the result for slot N depends on slots
 * 0..N-1. VetProfileSlotPaths runs the same chain over the settings, rewriting refused slots to
 * their default text and adding a notice for each.
 */
#include "settings/ProfileSlotPath.h"

#include <algorithm>
#include <cctype>

#include "common/AtomicFile.h"
#include "common/Utf16.h"

namespace varlo {

namespace {

// The program's own files in the config folder; no profile may be written over them.
constexpr const char* kProgramFiles[] = {"config.ini", "MacroLibraryFile.mlf", "LanSetting.ini",
                                         "Lan_EN.txt", "Lan_VN.txt"};

// Lower-cases byte by byte in the C locale sense, so comparisons against the program's names
// ignore ASCII case only.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Follows symlinks as far as they exist; a path with missing tail parts keeps them as written.
std::filesystem::path realPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    // weakly_canonical resolves the existing leading part and keeps the rest. If it fails, only
    // the lexical form is compared.
    return error ? path.lexically_normal() : real;
}

// The same file by its resolved name, or by device and inode when both exist.
bool sameFile(const std::filesystem::path& real, const std::filesystem::path& other) {
    if (realPath(other) == real) {
        return true;
    }
    std::error_code error;
    // equivalent compares the files themselves, so a hard link counts as the same file. If
    // comparing fails, the error makes the answer false.
    return std::filesystem::equivalent(real, other, error) && !error;
}

bool inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // lexically_relative gives an empty path when the two share no root and "." when they are the
    // same folder. It begins with ".." when `path` lies above `folder`. Only a path strictly below
    // the folder passes.
    const std::filesystem::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

} // namespace

std::u16string DefaultProfileSlotText(int index) {
    return u"config\\default" + decimalText(index) + u".psf";
}

std::optional<std::string> ProfileSlotProblem(const std::filesystem::path& dataFolder, int index,
                                              const std::u16string& stored,
                                              const std::vector<std::filesystem::path>& earlier) {
    if (stored.empty()) {
        return "it is empty";
    }
    std::string text = toUtf8(stored);
    // Stored paths use '\' as separators, so they are turned into '/' before being parsed as a
    // path.
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::filesystem::path written(text);
    if (written.is_absolute()) {
        return "it is outside the data folder's config folder";
    }
    const std::filesystem::path configFolder = (dataFolder / "config").lexically_normal();
    // A relative text is taken from the data folder, not from config. For example, "config\\a.psf"
    // becomes dataFolder/config/a.psf, while "..\\a.psf" normalizes to outside and is refused.
    const std::filesystem::path file = (dataFolder / written).lexically_normal();
    if (!inside(file, configFolder)) {
        return "it is outside the data folder's config folder";
    }
    const std::string name = file.filename().string();
    // Names carrying kTemporaryMarker are refused as well, so a slot never points at a save's
    // temporary file.
    if (lower(file.extension().string()) != ".psf" ||
        name.find(kTemporaryMarker) != std::string::npos) {
        return "it is not a .psf file";
    }
    for (const char* programFile : kProgramFiles) {
        if (lower(name) == lower(programFile)) {
            return std::string("it is the program's ") + programFile;
        }
    }
    for (int other = 0; other < PROFILE_COUNT; ++other) {
        // The name check applies only directly in config. A file with the same name in a subfolder
        // is a different file and is judged by the sameFile checks below.
        if (other != index && lower(name) == "default" + std::to_string(other) + ".psf" &&
            file.parent_path() == configFolder) {
            return "it is " + ProfileInText(other) + "'s own file";
        }
    }
    // Symbolic links may be followed only as far as they stay in the folder.
    const std::filesystem::path real = realPath(file);
    if (!inside(real, realPath(configFolder))) {
        return "it leads out of the config folder";
    }
    std::error_code error;
    const auto status = std::filesystem::status(real, error);
    // A path that does not exist yet passes: only something that exists and is not a regular file,
    // such as a folder, is refused.
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return "it is not a regular file";
    }
    // A link (or a second hard link) to another profile's default file would make the two
    // profiles share it.
    for (int other = 0; other < PROFILE_COUNT; ++other) {
        const std::filesystem::path otherDefault =
            configFolder / ("default" + std::to_string(other) + ".psf");
        if (other != index && sameFile(real, otherDefault)) {
            return "it leads to " + ProfileInText(other) + "'s own file " +
                   toUtf8(DefaultProfileSlotText(other));
        }
    }
    // `earlier[k]` is slot k's file because callers push one entry per slot in index order, so k
    // also names the profile in the message.
    for (size_t k = 0; k < earlier.size(); ++k) {
        if (sameFile(real, earlier[k])) {
            return "it is " + ProfileInText(static_cast<int>(k)) + "'s file too";
        }
    }
    return std::nullopt;
}

namespace {

// The files of the slots 0..last, each vetted against the ones before it.
std::array<std::filesystem::path, PROFILE_COUNT> slotFilesUpTo(const SettingsStore& store,
                                                               int last) {
    std::array<std::filesystem::path, PROFILE_COUNT> files;
    std::vector<std::filesystem::path> earlier;
    for (int index = 0; index <= last; ++index) {
        const std::u16string stored = store.appSettings.profileFilePath(index);
        files[static_cast<size_t>(index)] =
            ProfileSlotProblem(store.dataFolder, index, stored, earlier)
                ? store.resolvePath(DefaultProfileSlotText(index))
                : store.resolvePath(stored);
        // The file actually used, the fallback when the slot was refused, is what later slots are
        // checked against.
        earlier.push_back(files[static_cast<size_t>(index)]);
    }
    return files;
}

} // namespace

std::filesystem::path ProfileSlotFile(const SettingsStore& store, int index) {
    if (index < 0 || index >= PROFILE_COUNT) {
        return {};
    }
    // Slots before `index` are resolved as well, since the checks for this slot depend on them. An
    // index out of range gives an empty path.
    return slotFilesUpTo(store, index)[static_cast<size_t>(index)];
}

std::array<std::filesystem::path, PROFILE_COUNT> ProfileSlotFiles(const SettingsStore& store) {
    return slotFilesUpTo(store, PROFILE_COUNT - 1);
}

int VetProfileSlotPaths(SettingsStore& store) {
    int replaced = 0;
    std::vector<std::filesystem::path> earlier;
    for (int index = 0; index < PROFILE_COUNT; ++index) {
        const std::u16string stored = store.appSettings.profileFilePath(index);
        if (const auto problem = ProfileSlotProblem(store.dataFolder, index, stored, earlier)) {
            const std::string profile = ProfileInText(index);
            const std::string fallback = toUtf8(DefaultProfileSlotText(index));
            // The slot's own default name has nothing to fall back to: say so, never "instead".
            store.notices.push_back(lower(toUtf8(stored)) == lower(fallback)
                                        ? "config.ini names \"" + toUtf8(stored) + "\" as " +
                                              profile + "'s file, but " + *problem +
                                              "; it is the profile's default name, so " + profile +
                                              " keeps it until that file is mended"
                                        : "config.ini names \"" + toUtf8(stored) + "\" as " +
                                              profile + "'s file, which is refused: " + *problem +
                                              "; " + profile + " uses " + fallback + " instead");
            // The slot keys are reached as AS_ProfileSlot0URL plus the index. Only memory changes
            // here.
            store.appSettings.setValue(AS_ProfileSlot0URL + index, DefaultProfileSlotText(index));
            ++replaced;
        }
        // The resolved path of the text now stored, the fallback after a refusal, joins `earlier`,
        // matching what slotFilesUpTo computes.
        earlier.push_back(store.resolvePath(store.appSettings.profileFilePath(index)));
    }
    return replaced;
}

} // namespace varlo
