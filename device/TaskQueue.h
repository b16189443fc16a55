// Handing work to the owner's thread: device threads post, the owner runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace varlo {

class TaskPoster {
public:
    virtual ~TaskPoster() = default;
    // Thread-safe; the task runs later on the owner's thread, in posting order.
    virtual void post(std::function<void()> task) = 0;
};

// A plain queue for owners without an event loop (varloctl, tests).
class TaskQueue : public TaskPoster {
public:
    void post(std::function<void()> task) override;
    // Runs what is queued now (and what those tasks post). Returns how many ran.
    size_t runPending();
    // Runs tasks as they come until `done` holds or the timeout passes; true when done.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Until a task is queued, without running it; false on timeout.
    bool waitForPosted(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace varlo
