// Which source tells the program in front on each desk, and what is said where none (or only the
// X11 one) works; the i3 IPC frames and the focus that sway's events and tree tell (messages as
// sway 1.7 sends them, shortened to the fields that matter and a few that do not).
#include <gtest/gtest.h>

#include "desktop/FrontSource.h"
#include "desktop/I3Ipc.h"

using namespace varlo;

TEST(FrontSource, OneOrderPerDesk) {
    using S = FrontSource;
    struct Case {
        const char* desk;
        DeskEnvironment env;
        std::vector<S> sources;
        bool advised;         // something is missing even with the first source working
        bool advisedWithNone; // and when none works
    };
    const Case cases[] = {
        {"openbox", {"", "", "", "", true}, {S::X11}, false, true},
        {"sway through XWayland",
         {"/run/sway.sock", "", "wayland-1", "sway", true},
         {S::I3Ipc, S::X11},
         false,
         true},
        {"sway native",
         {"/run/sway.sock", "", "wayland-1", "sway", false},
         {S::I3Ipc},
         false,
         true},
        {"i3", {"", "/run/i3.sock", "", "i3", true}, {S::I3Ipc, S::X11}, false, true},
        {"Plasma Wayland",
         {"", "", "wayland-0", "KDE", true},
         {S::PlasmaWindows, S::KWinScript, S::X11},
         false,
         true},
        {"Plasma X11", {"", "", "", "KDE", true}, {S::X11}, false, true},
        {"GNOME Wayland",
         {"", "", "wayland-0", "ubuntu:GNOME", true},
         {S::GnomeExtension, S::X11},
         false,
         true},
        {"weston native", {"", "", "wayland-1", "", false}, {}, false, true},
        // A desktop named in part ("GNOME-Classic" is not GNOME): X11 only, and said.
        {"GNOME Classic named apart",
         {"", "", "wayland-0", "GNOME-Classic", true},
         {S::X11},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desk);
        EXPECT_EQ(FrontSourcesFor(c.env), c.sources);
        if (!c.sources.empty()) {
            EXPECT_EQ(FrontSourceAdvice(c.env, &c.sources.front()).empty(), !c.advised);
        }
        EXPECT_EQ(FrontSourceAdvice(c.env, nullptr).empty(), !c.advisedWithNone);
    }
}

TEST(FrontSource, AWaylandDeskSeenOnlyThroughX11SaysWhatWouldShowItsWaylandWindows) {
    const FrontSource x11 = FrontSource::X11;
    const std::string gnome = FrontSourceAdvice({"", "", "wayland-0", "GNOME", true}, &x11);
    EXPECT_NE(gnome.find("only X11 programs"), std::string::npos) << gnome;
    EXPECT_NE(gnome.find("varlo-focus@varlo.github.io"), std::string::npos) << gnome;
    const std::string kde = FrontSourceAdvice({"", "", "wayland-0", "KDE", true}, &x11);
    EXPECT_NE(kde.find("varlo.desktop"), std::string::npos) << kde;
    const std::string weston = FrontSourceAdvice({"", "", "wayland-1", "", true}, &x11);
    EXPECT_NE(weston.find("sway"), std::string::npos) << weston;
}

TEST(I3Ipc, FramesRoundTripInAnyPieces) {
    const std::string frames = EncodeI3Message(i3ipc::kSubscribe, R"(["window"])") +
                               EncodeI3Message(i3ipc::kWindowEvent, R"({"change":"focus"})") +
                               EncodeI3Message(i3ipc::kGetTree, "");
    ASSERT_EQ(frames.substr(0, 6), "i3-ipc");
    I3MessageReader reader;
    std::vector<I3Message> got;
    for (char byte : frames) { // one byte at a time: the worst split a socket can give
        reader.Append(&byte, 1);
        while (auto message = reader.Next()) {
            got.push_back(*message);
        }
    }
    ASSERT_EQ(got.size(), 3U);
    EXPECT_EQ(got[0].type, i3ipc::kSubscribe);
    EXPECT_EQ(got[0].payload, R"(["window"])");
    EXPECT_EQ(got[1].type, i3ipc::kWindowEvent);
    EXPECT_EQ(got[2].payload, "");
    EXPECT_FALSE(reader.broken());
}

TEST(I3Ipc, ABrokenPeerStopsTheReader) {
    I3MessageReader notIpc;
    const std::string junk = "HTTP/1.1 200 OK\r\n\r\n";
    notIpc.Append(junk.data(), junk.size());
    EXPECT_FALSE(notIpc.Next());
    EXPECT_TRUE(notIpc.broken());

    // A length past the limit is refused from the header alone, before any payload arrives.
    std::string huge = EncodeI3Message(i3ipc::kWindowEvent, "");
    const uint32_t length = i3ipc::kMaxPayload + 1;
    huge.replace(6, 4, reinterpret_cast<const char*>(&length), 4);
    I3MessageReader tooLong;
    tooLong.Append(huge.data(), huge.size());
    EXPECT_FALSE(tooLong.Next());
    EXPECT_TRUE(tooLong.broken());
}

TEST(I3Ipc, TheFocusOfEventsAndTrees) {
    struct Case {
        const char* what;
        I3Focus (*read)(std::string_view);
        const char* json;
        bool known;
        int pid;
    };
    const Case cases[] = {
        {"a Wayland window takes the focus", FocusOfWindowEvent,
         R"({"change":"focus","container":{"id":7,"type":"con","focused":true,"pid":4242,
             "app_id":"foot","shell":"xdg_shell"}})",
         true, 4242},
        {"an XWayland window takes the focus", FocusOfWindowEvent,
         R"({"change":"focus","container":{"id":9,"pid":777,"shell":"xwayland",
             "window_properties":{"class":"XLogo"}}})",
         true, 777},
        {"a window of no known process", FocusOfWindowEvent,
         R"({"change":"focus","container":{"id":9}})", true, 0},
        {"a pid that is no process id", FocusOfWindowEvent,
         R"({"change":"focus","container":{"pid":-5}})", true, 0},
        {"a title change says nothing of the focus", FocusOfWindowEvent,
         R"({"change":"title","container":{"pid":1}})", false, 0},
        {"not JSON", FocusOfWindowEvent, R"({"change":"focus",)", false, 0},
        {"an empty workspace leaves nothing in front", FocusOfWorkspaceEvent,
         R"({"change":"focus","current":{"type":"workspace","nodes":[],"floating_nodes":[]}})",
         true, 0},
        {"a workspace with windows: its window event tells", FocusOfWorkspaceEvent,
         R"({"change":"focus","current":{"nodes":[{"pid":5}],"floating_nodes":[]}})", false, 0},
        {"the tree's focused window, floating", FocusOfTree,
         R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace",
             "nodes":[{"pid":10,"focused":false}],
             "floating_nodes":[{"pid":11,"focused":true}]}]}]})",
         true, 11},
        {"a tree whose workspace has the focus", FocusOfTree,
         R"({"type":"root","nodes":[{"type":"workspace","focused":true,"nodes":[]}]})", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const I3Focus focus = c.read(c.json);
        EXPECT_EQ(focus.known, c.known);
        EXPECT_EQ(focus.pid, c.pid);
    }
}

TEST(I3Ipc, ADeepTreeIsNotWalkedToTheEnd) {
    // A nesting far past any real tree (a peer out to exhaust the stack): no focus found, no
    // crash.
    std::string tree;
    for (int i = 0; i < 5000; ++i) {
        tree += R"({"nodes":[)";
    }
    tree += R"({"focused":true,"pid":3})";
    for (int i = 0; i < 5000; ++i) {
        tree += "]}";
    }
    const I3Focus focus = FocusOfTree(tree);
    EXPECT_EQ(focus.pid, 0);
}
