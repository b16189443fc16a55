#include "common/GuardedSave.h"

#include <cerrno>
#include <unistd.h>

namespace varlo {

namespace {

// What the write replaced is the version checked before it (or the same bytes).
bool sameVersion(const FileVersion& expected, const std::filesystem::path& displaced,
                 uint64_t limit) {
    if (expected.print) {
        const std::optional<Fingerprint> now = FingerprintOfFile(displaced, limit);
        return now && *now == *expected.print;
    }
    // Not readable when checked (too long, say): only that very file is.
    return expected.stamp.present && StampOf(displaced) == expected.stamp;
}

// Writes `bytes` in place of `expected`. Another program may write the file between that check
// and the rename: then the version the rename displaced is kept beside the file, not dropped.
GuardedSave writeOver(FileFingerprints& prints, const std::filesystem::path& target,
                      const std::string& bytes, const FileVersion& expected,
                      const SaveRules& rules) {
    GuardedSave save;
    AtomicFile file;
    std::filesystem::path displaced;
    if (!file.Create(target) || !file.Write(bytes.data(), bytes.size()) ||
        !file.CommitExchanging(displaced)) {
        save.saved = SaveResult::failed(file.failure());
        return save;
    }
    prints.RecordWritten(target, FingerprintOf(bytes));
    if (displaced.empty()) {
        return save;
    }
    const bool absentExpected = expected.print && !expected.print->present;
    if (!absentExpected && sameVersion(expected, displaced, rules.sizeLimit)) {
        ::unlink(displaced.c_str());
        return save;
    }
    save.outcome = SaveOutcome::WrittenBesideTheirs;
    // Should no numbered name be free, it stays under the temporary's name rather than going.
    save.theirs = MoveBeside(displaced, target, kTheirsSuffix).value_or(displaced);
    return save;
}

} // namespace

GuardedSave SaveBesideTheirs(FileFingerprints& prints, const std::filesystem::path& target,
                             const std::string& bytes, const SaveRules& rules) {
    GuardedSave save;
    errno = 0;
    const auto kept = KeepCopyBeside(target, kTheirsSuffix, rules.sizeLimit);
    if (!kept) {
        // Their version stays where it is rather than being lost.
        save.saved = SaveResult::failed({target, errno != 0 ? errno : EIO});
        return save;
    }
    // The copy is a second link to the file (where links are possible): what the write displaces
    // is that file unless yet another version came in meanwhile.
    FileVersion copied;
    copied.stamp = StampOf(*kept);
    if (!(StampOf(target) == copied.stamp)) {
        copied.print = FingerprintOfFile(*kept, rules.sizeLimit);
    }
    save = writeOver(prints, target, bytes, copied, rules);
    if (save.saved && save.outcome != SaveOutcome::WrittenBesideTheirs) {
        save.outcome = SaveOutcome::WrittenBesideTheirs;
        save.theirs = *kept;
    }
    return save;
}

GuardedSave SaveUnlessChangedElsewhere(FileFingerprints& prints,
                                       const std::filesystem::path& target,
                                       const std::string& bytes, const SaveRules& rules) {
    const Fingerprint ours = FingerprintOf(bytes);
    const FileVersion disk = VersionOfFile(target, rules.sizeLimit);
    GuardedSave save;
    if (disk.print && *disk.print == ours) {
        prints.RecordWritten(target, ours);
        save.outcome = SaveOutcome::AlreadyOnDisk;
        return save;
    }
    const FileFingerprints::Entry* last = prints.Find(target);
    if (disk.notAFile) {
        // A folder or a FIFO in its place: the write fails and says why, nothing is replaced.
        return writeOver(prints, target, bytes, disk, rules);
    }
    if (!disk.print) {
        // Not readable (too long, no permission): kept, never written over.
        return SaveBesideTheirs(prints, target, bytes, rules);
    }
    const bool changedElsewhere = last != nullptr && *disk.print != last->disk;
    if (!changedElsewhere) {
        if (!rules.rewrite && last != nullptr && last->ours == ours) {
            save.outcome = SaveOutcome::AlreadyOnDisk;
            return save;
        }
        return writeOver(prints, target, bytes, disk, rules);
    }
    if (!disk.print->present) {
        // Deleted elsewhere: there is nothing of theirs to keep.
        return writeOver(prints, target, bytes, disk, rules);
    }
    if (ours == last->ours) {
        save.outcome = SaveOutcome::TheirsNewer;
        return save;
    }
    return SaveBesideTheirs(prints, target, bytes, rules);
}

std::string DescribeTheirsKept(const GuardedSave& save, const std::filesystem::path& target) {
    return target.string() +
           " was changed by another program while Varlo ran; that version was kept as " +
           save.theirs.string() + " and Varlo's own changes were saved in its place";
}

} // namespace varlo
