#include "common/GuardedSave.h"

#include <cerrno>

namespace varlo {

GuardedSave SaveBesideTheirs(FileFingerprints& prints, const std::filesystem::path& target,
                             const std::string& bytes) {
    GuardedSave save;
    errno = 0;
    const auto kept = KeepCopyBeside(target, kTheirsSuffix);
    if (!kept) {
        // Their version stays where it is rather than being lost.
        save.saved = SaveResult::failed({target, errno != 0 ? errno : EIO});
        return save;
    }
    save.outcome = SaveOutcome::WrittenBesideTheirs;
    save.theirs = *kept;
    save.saved = WriteRecorded(target, bytes, &prints);
    return save;
}

GuardedSave SaveUnlessChangedElsewhere(FileFingerprints& prints,
                                       const std::filesystem::path& target,
                                       const std::string& bytes) {
    const Fingerprint ours = FingerprintOf(bytes);
    const FileFingerprints::Entry* last = prints.Find(target);
    const std::optional<Fingerprint> disk = FingerprintOfFile(target);
    GuardedSave save;
    if (disk && *disk == ours) {
        prints.RecordWritten(target, ours);
        save.outcome = SaveOutcome::AlreadyOnDisk;
        return save;
    }
    const bool changedElsewhere = last != nullptr && disk && *disk != last->disk;
    if (!changedElsewhere) {
        if (last != nullptr && disk && last->ours == ours) {
            save.outcome = SaveOutcome::AlreadyOnDisk;
            return save;
        }
        save.saved = WriteRecorded(target, bytes, &prints);
        return save;
    }
    if (!disk->present) {
        // Deleted elsewhere: there is nothing of theirs to keep.
        save.saved = WriteRecorded(target, bytes, &prints);
        return save;
    }
    if (ours == last->ours) {
        save.outcome = SaveOutcome::TheirsNewer;
        return save;
    }
    return SaveBesideTheirs(prints, target, bytes);
}

std::string DescribeTheirsKept(const GuardedSave& save, const std::filesystem::path& target) {
    return target.string() +
           " was changed by another program while Varlo ran; that version was kept as " +
           save.theirs.string() + " and Varlo's own changes were saved in its place";
}

} // namespace varlo
