// The sway watch against a small i3 IPC server of the test's own: what it asks (the window and
// workspace events, then the tree), the focus of the tree and of the events that follow, whole
// messages split across reads, and the server going away (said once, nothing more reported).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "desktop/I3Ipc.h"
#include "platform/SwayFocusWatch.h"
#include "support/TempFolder.h"

using namespace varlo;

namespace {

// Runs the event loop in 10 ms slices for up to 5 seconds, then checks once more, so a timeout
// returns false instead of hanging.
template <typename F> bool spinUntil(F done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

class FakeSway {
public:
    // The fake compositor listens on a Unix stream socket at the given path, with a backlog of
    // one. The watch's connect can therefore complete before Accept is called.
    explicit FakeSway(const std::filesystem::path& path) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf cuts the path at the size of sun_path.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
    }
    ~FakeSway() {
        Hang();
        ::close(listener_);
    }
    // The accepted socket is non-blocking, so Received reads only what has already arrived and
    // never waits.
    void Accept() { peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); }
    // The messages the watch sent so far.
    std::vector<I3Message> Received() {
        char chunk[4096];
        ssize_t got;
        // recv returns −1 once the socket is drained and 0 once the peer has closed; either ends
        // the loop.
        while ((got = ::recv(peer_, chunk, sizeof chunk, 0)) > 0) {
            reader_.Append(chunk, static_cast<size_t>(got));
        }
        // The reader keeps partial bytes between calls, and Next yields only whole messages.
        while (auto message = reader_.Next()) {
            received_.push_back(*message);
        }
        // Messages add up across calls, so the size checks count everything received so far.
        return received_;
    }
    void Send(const std::string& bytes) {
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE.
        ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    void Hang() {
        if (peer_ >= 0) {
            ::close(peer_);
            peer_ = -1;
        }
    }

private:
    int listener_ = -1;
    int peer_ = -1;
    I3MessageReader reader_;
    std::vector<I3Message> received_;
};

} // namespace

TEST(SwayFocusWatch, FollowsTheTreeAndTheEventsUntilTheCompositorGoes) {
    test::TempFolder folder;
    FakeSway sway(folder / "sway-ipc.sock");
    SwayFocusWatch watch(QString::fromStdString((folder / "sway-ipc.sock").string()));
    // The watch connects in its constructor, before the fake accepts.
    ASSERT_TRUE(watch.running());
    std::vector<int> fronts;
    std::vector<QString> lost;
    watch.onFront = [&](int pid) { fronts.push_back(pid); };
    watch.onLost = [&](const QString& why) { lost.push_back(why); };
    sway.Accept();

    ASSERT_TRUE(spinUntil([&] { return sway.Received().size() == 2; }));
    const std::vector<I3Message> asked = sway.Received();
    EXPECT_EQ(asked[0].type, i3ipc::kSubscribe);
    EXPECT_EQ(asked[0].payload, R"(["window","workspace"])");
    EXPECT_EQ(asked[1].type, i3ipc::kGetTree);

    // The replies come in the order of the requests: subscribe, then the tree, whose focused node
    // has pid 31.
    sway.Send(EncodeI3Message(i3ipc::kSubscribe, R"({"success":true})"));
    sway.Send(EncodeI3Message(
        i3ipc::kGetTree,
        R"({"type":"root","nodes":[{"type":"workspace","nodes":[{"pid":31,"focused":true}]}]})"));
    ASSERT_TRUE(spinUntil([&] { return fronts.size() == 1; }));
    EXPECT_EQ(fronts[0], 31);

    // A focus event cut in two across writes, a title change (nothing), an empty workspace.
    const std::string focus = EncodeI3Message(
        i3ipc::kWindowEvent, R"({"change":"focus","container":{"pid":4242,"shell":"xdg_shell"}})");
    // Nine bytes stop partway through the 14-byte i3 IPC header.
    sway.Send(focus.substr(0, 9));
    // Lets the watch read the partial bytes before the rest arrives.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sway.Send(focus.substr(9) +
              EncodeI3Message(i3ipc::kWindowEvent, R"({"change":"title","container":{}})") +
              EncodeI3Message(i3ipc::kWorkspaceEvent,
                              R"({"change":"focus","current":{"nodes":[],"floating_nodes":[]}})"));
    // The title change adds nothing, so there are three fronts: 31, then 4242, then 0 for the
    // empty workspace.
    ASSERT_TRUE(spinUntil([&] { return fronts.size() == 3; }));
    EXPECT_EQ(fronts[1], 4242);
    EXPECT_EQ(fronts[2], 0);

    sway.Hang();
    ASSERT_TRUE(spinUntil([&] { return !lost.empty(); }));
    EXPECT_FALSE(watch.running());
    // Gives the watch time to report anything more, so the counts below show it said lost once and
    // reported no further fronts.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(lost.size(), 1U);
    EXPECT_EQ(fronts.size(), 3U);
}

TEST(SwayFocusWatch, NoSocketNoWatch) {
    test::TempFolder folder;
    // With no socket at the path, the watch does not run.
    EXPECT_FALSE(SwayFocusWatch(QString::fromStdString((folder / "absent").string())).running());
    // A path longer than a socket address holds.
    EXPECT_FALSE(SwayFocusWatch(QString(200, QLatin1Char('x'))).running());
}
