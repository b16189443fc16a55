/*
 * RealClock reads the steady clock, so nowMs never moves back when wall time changes, and sleeps
 * only for positive durations.
 */
#include "common/Clock.h"

#include <chrono>
#include <thread>

namespace varlo {

int64_t RealClock::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RealClock::sleepMs(int64_t ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

} // namespace varlo
