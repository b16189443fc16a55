// A save that never writes over a file another program changed since this one read or wrote it:
// not before the write (the file is checked against what was last read), and not in the moment
// of the write either (what the write replaced is compared once more and kept when it differs).
#pragma once

#include <filesystem>
#include <string>

#include "common/FileFingerprints.h"

namespace varlo {

enum class SaveOutcome {
    Written,
    AlreadyOnDisk, // nothing to write: the file holds it, or neither side changed anything
    // Another program changed the file and ours has no change of its own: nothing was written,
    // the caller reads the file again.
    TheirsNewer,
    // Both changed it: theirs was kept as a numbered copy (`theirs`), then ours was written.
    WrittenBesideTheirs,
};

struct GuardedSave {
    SaveOutcome outcome = SaveOutcome::Written;
    SaveResult saved;
    std::filesystem::path theirs;
};

// How a file of one kind is saved.
struct SaveRules {
    // What the file can hold at most: a longer one is never read or hashed, only kept aside.
    uint64_t sizeLimit = kAnySize;
    // Write when the file's bytes differ from ours even if neither side changed anything (a file
    // another tool laid out differently is written in the program's own layout).
    bool rewrite = false;
};

// The suffix of the copies: "<name>.theirs", "<name>.theirs.2", ...
inline constexpr const char* kTheirsSuffix = ".theirs";

// `bytes` is the whole file as the program would write it now; `prints` says what it last read or
// wrote there (a file it never saw is written, unless it cannot be read: that one is kept).
GuardedSave SaveUnlessChangedElsewhere(FileFingerprints& prints,
                                       const std::filesystem::path& target,
                                       const std::string& bytes, const SaveRules& rules = {});
// Keeps what the file holds now as a numbered copy, then writes `bytes` (used when the other
// program's version could not be read back).
GuardedSave SaveBesideTheirs(FileFingerprints& prints, const std::filesystem::path& target,
                             const std::string& bytes, const SaveRules& rules = {});

// "config.ini was changed by another program while Varlo ran; that version was kept as
// /.../config.ini.theirs and Varlo's own changes were saved"
std::string DescribeTheirsKept(const GuardedSave& save, const std::filesystem::path& target);

} // namespace varlo
