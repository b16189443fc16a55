// SIGTERM, SIGINT and SIGHUP handled on the event loop: the handler only writes the signal's
// number to a pipe; the loop reads it and calls back, where saving and closing are safe.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace varlo {

class UnixSignals {
public:
    explicit UnixSignals(std::function<void(int)> onSignal);
    ~UnixSignals();
    UnixSignals(const UnixSignals&) = delete;
    UnixSignals& operator=(const UnixSignals&) = delete;

private:
    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace varlo
