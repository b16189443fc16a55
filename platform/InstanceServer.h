// The window's end of the data folder's socket: a second start asks it to show the window, and
// varloctl hands it command lines. Only the user's own processes are served, a few at a time
// (the rest wait their turn, or are answered "busy"); a client that says nothing is dropped, and
// no failure to accept ever gives the socket up.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "instance/Frames.h"

namespace varlo {

// Where a command's answer goes: text as it comes, then the exit status.
class CommandReply {
public:
    virtual ~CommandReply() = default;
    virtual void Output(std::string_view text) = 0;
    virtual void Error(std::string_view text) = 0;
    virtual void Finish(int status) = 0;
    // False once the caller went away (a watch ends then).
    virtual bool open() const = 0;
    std::function<void()> onClosed;
};

class InstanceServer : public QObject {
public:
    static constexpr int kMaxConnections = 16;
    // Callers beyond those wait, unread, for one of them to end; "busy" is the answer when this
    // many wait already, or when one waited this long.
    static constexpr int kMaxWaiting = 64;
    static constexpr int kWaitLimitMs = 5000;
    static constexpr int kIdleLimitMs = 5000;
    // A caller that reads nothing is dropped once this much waits for it.
    static constexpr qint64 kMaxUnread = 8 << 20;

    InstanceServer();
    ~InstanceServer() override;

    // Listens at `socket`; a name left there is removed first (the caller holds the folder's
    // lock, so nobody else listens there).
    bool Listen(const std::filesystem::path& socket, std::string* error);
    int openConnections() const { return connections_; }
    // Callers waiting for a connection to end, and those answered "busy".
    int waitingCallers() const { return static_cast<int>(waiting_.size()); }
    int busyAnswers() const { return busyAnswers_; }

    std::function<void()> onShowRequest;
    std::function<void(const CommandRequest&, std::shared_ptr<CommandReply>)> onCommand;

private:
    class Connection;
    void Accept();
    void AnswerBusy(int client, const std::string& why);
    // Takes waiting callers while fewer than kMaxConnections are open; answers those that
    // waited too long.
    void TakeWaiting();
    int fd_ = -1;
    std::filesystem::path path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer resume_;
    int connections_ = 0;
    int busyAnswers_ = 0;
    struct Waiting {
        int fd;
        qint64 since; // ms of waitClock_
    };
    std::deque<Waiting> waiting_;
    QElapsedTimer waitClock_;
    QTimer waitLimit_;
    std::vector<std::weak_ptr<Connection>> open_;
};

} // namespace varlo
