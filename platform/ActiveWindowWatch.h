// Which program is in front: the window manager's _NET_ACTIVE_WINDOW on the root window,
// followed through property-change events on the application's own X connection (nothing is
// polled: while the focus stays, this costs nothing), and the process of that window's client
// as the X server knows it (X-Resource: right for programs that set no _NET_WM_PID and for those
// of another PID namespace, whose _NET_WM_PID names another process here), _NET_WM_PID only
// where the server cannot tell. Also the "pick a window" of the program dialog: the next click
// on any window gives its process. Only on X11 (XWayland included); elsewhere `available()` is
// false.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <cstdint>
#include <functional>

namespace varlo {

class ActiveWindowWatch : public QAbstractNativeEventFilter {
public:
    ActiveWindowWatch();
    ~ActiveWindowWatch() override;
    ActiveWindowWatch(const ActiveWindowWatch&) = delete;
    ActiveWindowWatch& operator=(const ActiveWindowWatch&) = delete;

    // The application runs on X11 and its root window is watched.
    bool available() const { return connection_ != nullptr; }
    // The platform the application runs on ("wayland", ...), for saying why it is unavailable.
    static QString PlatformName();

    // Called with the process of the new active window; 0 when there is none or its process is
    // not known (no _NET_WM_PID).
    std::function<void(int pid)> onActiveWindow;
    // The process of the active window now (0: none).
    int ActivePid();

    // Takes the pointer: the next click of the first button on a window gives its process
    // (another button gives 0). False when the pointer cannot be taken.
    bool PickWindow(std::function<void(int pid)> done);
    // Gives the pointer back; `done` is not called.
    void CancelPick();
    bool picking() const { return static_cast<bool>(picked_); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    uint32_t Atom(const char* name);
    uint32_t ActiveWindow();
    // The process of a client window: the server's word first, then _NET_WM_PID.
    int PidOf(uint32_t window);
    int ServerPidOf(uint32_t window);
    int NetWmPidOf(uint32_t window);
    // The client window (the one with WM_STATE) at or under a window manager's frame.
    uint32_t ClientWindowOf(uint32_t window, int depth);
    void EndPick(int pid);

    void* connection_ = nullptr; // xcb_connection_t, Qt's own
    uint32_t root_ = 0;
    uint32_t activeAtom_ = 0;
    uint32_t pidAtom_ = 0;
    uint32_t wmStateAtom_ = 0;
    bool serverKnowsPids_ = false; // X-Resource 1.2 or later
    uint32_t lastActive_ = 0xFFFFFFFFu;
    uint32_t cursor_ = 0;
    std::function<void(int pid)> picked_;
};

} // namespace varlo
