/*
 * A mutex-guarded deque of tasks with a condition variable. Other threads call post, and the owner
 * drains the queue with runPending or runUntil on its own thread.
 */
#include "device/TaskQueue.h"

#include <algorithm>

namespace varlo {

void TaskQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Notified after the lock is released, so a woken waiter does not block straight away on the
    // mutex.
    posted_.notify_all();
}

bool TaskQueue::waitForPosted(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Returns at once when tasks are already queued.
    return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

size_t TaskQueue::runPending() {
    size_t ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) {
                return ran;
            }
            // The task is moved out and the lock released before it runs, so a task may post
            // without deadlocking. Tasks it posts are run in this same call.
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++ran;
    }
}

bool TaskQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runPending();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Also look again now and then: `done` may depend on other threads, not only on posts.
        std::unique_lock lock(mutex_);
        // Sleeps in slices of at most 5 ms: with a 20 ms timeout and no posts, `done` is checked
        // about every 5 ms until the deadline.
        posted_.wait_until(
            lock,
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
            [this] { return !tasks_.empty(); });
    }
}

} // namespace varlo
