// The notification-area icon: icon 128, a tooltip, double click shows the window, a menu with
// the window's entries. Where the desktop has no notification area it is simply not there and
// the window must never hide with no way back (available() tells).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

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

    // A notification area exists on this desktop now.
    static bool Available();

    void Show(const QString& tooltip, std::vector<Entry> menu, std::function<void()> onDoubleClick);
    void Remove();
    void SetToolTip(const QString& tooltip);
    bool shown() const;
    // A balloon message (used where desktop notifications are missing).
    void ShowMessage(const QString& title, const QString& text);
    QMenu* menu() const { return menu_.get(); }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
    std::vector<Entry> entries_;
};

} // namespace varlo
