// The macro library written on a thread of its own: formatting a large library takes seconds,
// and the window must answer meanwhile. Saves run one at a time in the order given; a newer
// copy replaces one still waiting. The worker keeps the fingerprint of what it last wrote, so
// a save after an earlier one that its owner has not taken yet does not mistake that write for
// another program's.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/FileFingerprints.h"
#include "macros/MacroLibrary.h"
#include "settings/DataFolderSave.h"

namespace varlo {

struct LibrarySaveDone {
    uint64_t number = 0;
    DataFolderSave result;
    // What the file holds after it, for the owner's fingerprints.
    std::optional<FileFingerprints::Entry> print;
};

class LibrarySaver {
public:
    // `beforeEach` runs on the worker before each save (tests hold it there).
    LibrarySaver(std::filesystem::path libraryFile, std::function<void()> beforeEach);
    // Finishes what was given: nothing given is lost.
    ~LibrarySaver();
    LibrarySaver(const LibrarySaver&) = delete;
    LibrarySaver& operator=(const LibrarySaver&) = delete;

    // Queues `library` (a copy the caller no longer touches); `prints` are the owner's, with the
    // saves up to `takenUpTo` taken into them. Returns the save's number.
    uint64_t Save(std::unique_ptr<const MacroLibrary> library, const FileFingerprints& prints,
                  uint64_t takenUpTo);
    // Called on the worker after each save; an empty function stops the calls.
    void WhenDone(std::function<void()> done);
    // The finished saves not taken yet, oldest first.
    std::deque<LibrarySaveDone> Take();
    // Returns once nothing is queued or running.
    void Wait();
    bool busy();

private:
    struct Job {
        uint64_t number = 0;
        std::unique_ptr<const MacroLibrary> library;
        FileFingerprints prints;
        uint64_t takenUpTo = 0;
    };
    void Run();

    const std::filesystem::path file_;
    const std::function<void()> beforeEach_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> queued_;
    bool running_ = false;
    bool stopping_ = false;
    uint64_t lastNumber_ = 0;
    std::deque<LibrarySaveDone> done_;
    std::function<void()> whenDone_;
    // The worker's own: what its last save left, and which save that was.
    FileFingerprints ownPrints_;
    uint64_t ownUpTo_ = 0;
    std::thread thread_;
};

} // namespace varlo
