// The i3 IPC protocol that sway and i3 speak on their socket ($SWAYSOCK, $I3SOCK): messages are
// framed as "i3-ipc", a 32-bit length and a 32-bit type (both in the machine's byte order),
// then a JSON payload. What the program-in-front watch needs of it: subscribing to window
// events, asking for the tree once, and the process of the focused window in either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varlo {

namespace i3ipc {
inline constexpr uint32_t kGetTree = 4;
inline constexpr uint32_t kSubscribe = 2;
inline constexpr uint32_t kEventFlag = 0x80000000u;
inline constexpr uint32_t kWorkspaceEvent = kEventFlag | 0;
inline constexpr uint32_t kWindowEvent = kEventFlag | 3;
// A tree of many windows runs to a few megabytes; a longer message is a broken peer.
inline constexpr uint32_t kMaxPayload = 32u << 20;
} // namespace i3ipc

// One framed message.
std::string EncodeI3Message(uint32_t type, std::string_view payload);

struct I3Message {
    uint32_t type = 0;
    std::string payload;
};

// Collects the bytes the socket gives, in whatever pieces, and hands out whole messages.
class I3MessageReader {
public:
    void Append(const char* data, size_t size) { buffer_.append(data, size); }
    // The next whole message, if one has arrived. Sets `broken` (and gives nothing more) on a
    // frame that is not i3 IPC or longer than kMaxPayload.
    std::optional<I3Message> Next();
    bool broken() const { return broken_; }

private:
    std::string buffer_;
    bool broken_ = false;
};

// What a window event or a tree says of the focus.
struct I3Focus {
    bool known = false; // the message says which window is focused (or that none is)
    int pid = 0;        // its process; 0 when none is known
};

// A window event: "focus" names the newly focused container; "close" of the focused one leaves
// nothing known (the next focus event follows); other changes say nothing of the focus.
I3Focus FocusOfWindowEvent(std::string_view json);
// A workspace event: the focus moving to a workspace without windows leaves none in front (to
// one with windows, the window event that follows tells).
I3Focus FocusOfWorkspaceEvent(std::string_view json);
// GET_TREE's answer: the focused window's process (0 when a workspace or nothing is focused).
I3Focus FocusOfTree(std::string_view json);

} // namespace varlo
