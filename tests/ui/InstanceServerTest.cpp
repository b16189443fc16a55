// The data folder's socket under a hostile or clumsy client: other users are turned away, a
// flood of idle connections never takes the socket from its owner, and a request that comes in
// pieces is still understood.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "instance/OwnerClient.h"
#include "platform/InstanceServer.h"
#include "support/TempFolder.h"

using namespace varlo;

namespace {

int rawConnect(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the event loop until `done` or five seconds.
template <typename F> bool spinUntil(F done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// A show request from a thread, so that the server's loop keeps running meanwhile.
bool askToShow(const std::filesystem::path& socket) {
    std::atomic<int> result{-1};
    std::thread client([&] {
        OwnerConnection owner;
        result = owner.Connect(socket, std::chrono::seconds(1)) &&
                 owner.AskToShow(std::chrono::seconds(2));
    });
    spinUntil([&] { return result != -1; });
    client.join();
    return result == 1;
}

class InstanceServerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Listen(socket, &error)) << error;
        server.onShowRequest = [this] { ++shown; };
    }
    test::TempFolder folder;
    std::filesystem::path socket = folder / "data.sock";
    InstanceServer server;
    int shown = 0;
};

} // namespace

TEST_F(InstanceServerTest, AShowRequestInPiecesIsUnderstood) {
    const int fd = rawConnect(socket);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(spinUntil([&] { return server.openConnections() == 1; }));
    ASSERT_EQ(::write(fd, "29", 2), 2);
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(::write(fd, "99\n", 3), 3);
    EXPECT_TRUE(spinUntil([&] { return shown == 1; }));
    ::close(fd);
}

TEST_F(InstanceServerTest, AFloodOfIdleConnectionsNeverTakesTheSocket) {
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        if (const int fd = rawConnect(socket); fd >= 0) {
            idle.push_back(fd);
        }
        if (i % 20 == 0) {
            QCoreApplication::processEvents();
        }
    }
    spinUntil([&] { return server.openConnections() == InstanceServer::kMaxConnections; });
    EXPECT_EQ(server.openConnections(), InstanceServer::kMaxConnections);
    // The idle ones are dropped after the limit; the owner then answers again.
    EXPECT_TRUE(spinUntil([&] { return server.openConnections() == 0; }) ||
                QTest::qWaitFor([&] { return server.openConnections() == 0; },
                                InstanceServer::kIdleLimitMs + 2000));
    EXPECT_TRUE(askToShow(socket));
    for (int fd : idle) {
        ::close(fd);
    }
}

TEST_F(InstanceServerTest, RunningOutOfDescriptorsPausesTheSocketOnly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need descriptors of their own";
#endif
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) {
        filler.push_back(fd);
    }
    // Clients of another process connect while the server has no descriptor left to accept.
    const pid_t clients = ::fork();
    if (clients == 0) {
        for (int fd : filler) {
            ::close(fd);
        }
        for (int i = 0; i < 20; ++i) {
            rawConnect(socket);
        }
        ::sleep(2);
        ::_exit(0);
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const int acceptedMeanwhile = server.openConnections();
    for (int fd : filler) {
        ::close(fd);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(acceptedMeanwhile, 0);
    EXPECT_TRUE(std::filesystem::exists(socket));
    int status = 0;
    spinUntil([&] { return ::waitpid(clients, &status, WNOHANG) == clients; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; },
                                InstanceServer::kIdleLimitMs + 2000));
    EXPECT_TRUE(askToShow(socket));
}

TEST_F(InstanceServerTest, AnotherUserIsTurnedAway) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to be another user";
    }
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(socket.c_str(), 0777); // only the peer check stands between them
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        const int fd = rawConnect(socket);
        if (fd < 0) {
            ::_exit(3);
        }
        (void)!::write(fd, "2999\n", 5);
        char answer[16];
        const ssize_t got = ::read(fd, answer, sizeof answer); // 0: closed without a word
        ::_exit(got <= 0 ? 0 : 1);                             // closed or reset, never answered
    }
    int status = 0;
    spinUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(shown, 0);
}

// A command's answer reaches the caller whole and in order, however much of it waits for the
// caller to read (more than a socket buffer holds); a caller that goes away while a command
// runs is noticed (a watch ends) and nothing more is sent to it.
TEST_F(InstanceServerTest, ACommandsAnswerArrivesWholeAndACallerLeavingIsNoticed) {
    const std::string big(1 << 20, 'x');
    std::shared_ptr<CommandReply> running;
    int closedCalls = 0;
    server.onCommand = [&](const CommandRequest& request, std::shared_ptr<CommandReply> reply) {
        if (!request.arguments.empty() && request.arguments[0] == "watch") {
            running = reply;
            reply->onClosed = [&] { ++closedCalls; };
            reply->Output("watching\n");
            return;
        }
        reply->Output("first\n");
        reply->Output(big);
        reply->Error("warned\n");
        reply->Finish(3);
    };

    std::atomic<int> status{-1};
    std::string output;
    std::string error;
    std::thread client([&] {
        OwnerConnection owner;
        CommandRequest request;
        request.arguments = {"set", "power=3"};
        if (owner.Connect(socket, std::chrono::seconds(1))) {
            status = owner
                         .Run(
                             request, [&](std::string_view text) { output += text; },
                             [&](std::string_view text) { error += text; })
                         .value_or(-2);
        } else {
            status = -3;
        }
    });
    spinUntil([&] { return status != -1; });
    client.join();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(output, "first\n" + big);
    EXPECT_EQ(error, "warned\n");
    EXPECT_TRUE(spinUntil([&] { return server.openConnections() == 0; }));

    std::atomic<bool> sawOutput{false};
    std::thread watcher([&] {
        OwnerConnection owner;
        CommandRequest request;
        request.arguments = {"watch"};
        if (owner.Connect(socket, std::chrono::seconds(1))) {
            // Leaves once the first line came.
            owner.Run(
                request, [&](std::string_view) { sawOutput = true; }, nullptr,
                [&] { return sawOutput.load(); });
        }
    });
    spinUntil([&] { return sawOutput.load(); });
    watcher.join();
    EXPECT_TRUE(spinUntil([&] { return closedCalls == 1; }));
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->open());
    running->Output("after the caller left\n"); // goes nowhere, harms nothing
    running->Finish(0);
    EXPECT_EQ(server.openConnections(), 0);
}

// A client streaming without end: with no line end, with a frame longer than a request may be,
// or with more frames than a request may hold. The limits hold while it is read: the server
// drops it having held no more than the largest valid request, and the client's writes fail.
TEST_F(InstanceServerTest, AStreamingClientIsDroppedWithinTheLimitsOfARequest) {
    const struct {
        const char* name;
        std::string start; // then the same bytes again and again
        char repeated;
    } cases[] = {
        {"no line end", "", 'x'},
        {"a frame longer than a request", "run\nA99999999\n", 'x'},
        {"more than a request holds", "run\nA1048576\n", 'x'},
    };
    int commands = 0;
    server.onCommand = [&](const CommandRequest&, std::shared_ptr<CommandReply> reply) {
        ++commands;
        reply->Finish(0);
    };
    for (const auto& c : cases) {
        const int fd = rawConnect(socket);
        ASSERT_GE(fd, 0);
        std::atomic<uint64_t> sent{0};
        std::atomic<bool> refused{false};
        std::thread client([&] {
            const std::string block(1 << 20, c.repeated);
            ::send(fd, c.start.data(), c.start.size(), MSG_NOSIGNAL);
            // A bounded stream (64 MB): without the limits the server would take all of it.
            for (int i = 0; i < 64 && !refused; ++i) {
                size_t done = 0;
                while (done < block.size()) {
                    const ssize_t n =
                        ::send(fd, block.data() + done, block.size() - done, MSG_NOSIGNAL);
                    if (n <= 0) {
                        refused = true;
                        break;
                    }
                    done += static_cast<size_t>(n);
                    sent += static_cast<uint64_t>(n);
                }
            }
        });
        EXPECT_TRUE(spinUntil([&] { return refused.load() || server.openConnections() == 0; }))
            << c.name;
        EXPECT_TRUE(spinUntil([&] { return refused.load(); })) << c.name;
        client.join();
        ::close(fd);
        // What the kernel's buffers took and the server read before it saw enough.
        EXPECT_LT(sent.load(), uint64_t{kMaxRequestBytes} + (uint64_t{8} << 20)) << c.name;
        EXPECT_TRUE(spinUntil([&] { return server.openConnections() == 0; })) << c.name;
    }
    EXPECT_EQ(commands, 0);
}
