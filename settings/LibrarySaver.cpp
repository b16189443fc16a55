/*
 * Saves the macro library on one worker thread started by the constructor. Save puts a job in the
 * single queued_ slot and wakes Run, which writes the file and appends the outcome to done_ for
 * Take. The mutex guards the queue, the flags, done_ and whenDone_. ownPrints_ and ownUpTo_ are
 * touched only by the worker.
 */
#include "settings/LibrarySaver.h"

#include <utility>

namespace varlo {

LibrarySaver::LibrarySaver(std::filesystem::path libraryFile, std::function<void()> beforeEach)
    : file_(std::move(libraryFile)), beforeEach_(std::move(beforeEach)),
      thread_([this] { Run(); }) {}

LibrarySaver::~LibrarySaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // No callback runs during teardown; Run still writes a job that is already queued, because
        // it returns only once queued_ is empty.
        whenDone_ = nullptr;
    }
    changed_.notify_all();
    thread_.join();
}

uint64_t LibrarySaver::Save(std::unique_ptr<const MacroLibrary> library,
                            const FileFingerprints& prints, uint64_t takenUpTo) {
    Job job;
    job.library = std::move(library);
    // Only this file's entry is copied, so the job carries just what the save compares against.
    if (const FileFingerprints::Entry* entry = prints.Find(file_)) {
        job.prints.Record(file_, entry->disk, entry->ours);
    }
    job.takenUpTo = takenUpTo;
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        job.number = number = ++lastNumber_;
        // The replaced job's number never appears in done_.
        queued_ = std::move(job); // an older copy still waiting is not written any more
    }
    changed_.notify_all();
    return number;
}

void LibrarySaver::WhenDone(std::function<void()> done) {
    std::lock_guard lock(mutex_);
    whenDone_ = std::move(done);
}

std::deque<LibrarySaveDone> LibrarySaver::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

void LibrarySaver::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !queued_ && !running_; });
}

bool LibrarySaver::busy() {
    std::lock_guard lock(mutex_);
    return queued_.has_value() || running_;
}

void LibrarySaver::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_.has_value() || stopping_; });
        if (!queued_) {
            return; // stopping, and nothing left
        }
        Job job = std::move(*queued_);
        queued_.reset();
        running_ = true;
        // The lock is released during the save, so Save, Take and busy stay responsive for its
        // whole length.
        lock.unlock();
        if (beforeEach_) {
            beforeEach_();
        }
        // The owner's fingerprints, unless this thread wrote since the last save it took.
        FileFingerprints& prints = ownUpTo_ > job.takenUpTo ? ownPrints_ : job.prints;
        LibrarySaveDone done;
        done.number = job.number;
        done.result = SaveLibraryLeavingTheirs(prints, file_, *job.library);
        if (const FileFingerprints::Entry* entry = prints.Find(file_)) {
            done.print = *entry;
        }
        if (&prints != &ownPrints_) {
            // The worker's prints then describe this write for the next job.
            ownPrints_ = prints;
        }
        ownUpTo_ = job.number;
        job.library.reset(); // freed here, not on the owner's thread
        lock.lock();
        running_ = false;
        done_.push_back(std::move(done));
        // The callback is copied under the lock and called without it, so it may call Take or Save
        // without deadlocking.
        std::function<void()> whenDone = whenDone_;
        lock.unlock();
        changed_.notify_all();
        if (whenDone) {
            whenDone();
        }
        // The lock is taken again, as the wait at the top of the loop requires.
        lock.lock();
    }
}

} // namespace varlo
