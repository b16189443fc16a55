// The notification-area icon: icon 128, a tooltip, double click shows the window, a menu with
// the window's entries. Where the desktop has no notification area it is simply not there and
// the window must never hide with no way back (available() tells).
//
// Whether there is one is asked without ever waiting on the desktop: Qt's own check calls the
// StatusNotifierWatcher synchronously, and a watcher that never answers holds the event loop
// for 25 s. So the watcher is asked first, asynchronously, with a limit of a second; Qt is asked
// (and the icon made) only once it answered or nobody holds its name. A watcher that appears
// later (a panel restarted) is asked again, and gets the icon then.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QSystemTrayIcon;
class QMenu;

namespace varlo {

class TrayIcon {
public:
    struct Entry {
        QString text; // empty: a separator
        std::function<void()> action;
        bool checkable = false;
        std::function<bool()> checked;
    };

    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Starts asking the desktop; `onDecided` is called on the event loop with whether a
    // notification area exists, once the answer (or the limit) comes, and again whenever it
    // changes.
    void WatchDesktop(std::function<void(bool available)> onDecided, int limitMs = 1000);
    // A notification area exists, as far as the desktop has answered (false while asking).
    bool available() const { return available_; }
    // The desktop has answered once (or the limit passed).
    bool decided() const { return decided_; }

    void Show(const QString& tooltip, std::vector<Entry> menu, std::function<void()> onDoubleClick);
    void Remove();
    void SetToolTip(const QString& tooltip);
    bool shown() const;
    // A balloon message (used where desktop notifications are missing).
    void ShowMessage(const QString& title, const QString& text);
    QMenu* menu() const { return menu_.get(); }

private:
    void AskWatcher();
    void Decide(bool watcherAnswered);

    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QObject> asking_; // the service watcher and the pending call's receiver
    std::function<void(bool)> onDecided_;
    int limitMs_ = 1000;
    bool available_ = false;
    bool decided_ = false;
    unsigned question_ = 0; // the answer of an older question is not this one's
    std::unique_ptr<QMenu> menu_;
    std::vector<Entry> entries_;
};

} // namespace varlo
