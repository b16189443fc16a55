// The base of every popup menu: a frameless tool window above its owner, painted off screen, whose
// pointer events become four hooks; it tells its opener when it loses activation and when it
// closes (the callbacks the opener set), and deletes itself after closing.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/Window.h"

namespace varlo {

class CWndPopup : public Window {
public:
    CWndPopup();
    ~CWndPopup() override;

    bool Create(Window* parent, int left, int top, int right, int bottom);
    void Render();

    virtual void DrawItems(QPainter& /*dc*/, Rect /*client*/) {}
    virtual void DrawItemIcons(QPainter& /*dc*/, Rect /*client*/) {}
    virtual void InitItems() {}
    virtual bool OnItemHover(int /*x*/, int /*y*/) { return false; }
    virtual bool OnItemPress(int /*x*/, int /*y*/) { return false; }
    virtual bool OnItemRelease(int /*x*/, int /*y*/) { return false; }
    virtual bool OnItemRightClick(int /*x*/, int /*y*/) { return false; }

    // The entries as the keyboard and screen readers see them (menus with items).
    virtual int ItemCount() const { return 0; }
    virtual Rect ItemRect(int /*index*/) const { return {}; }
    virtual QString ItemText(int /*index*/) const { return {}; }
    virtual bool ItemEnabled(int /*index*/) const { return true; }
    virtual bool ItemHasSubmenu(int /*index*/) const { return false; }
    // The lit entry, or -1.
    virtual int HotItem() const { return -1; }
    // The pointer resting on an entry (the hover an arrow key makes).
    void HoverItem(int index);
    // A press and release on an entry (Enter, Space, an accessible "press").
    void ChooseItem(int index);

    // The pointer handling (what the window's events call).
    void HandleMouseMove(int x, int y);
    void HandleMouseLeave();
    void HandleMouseHover();
    void HandleLButtonDown(int x, int y);
    void HandleLButtonUp(int x, int y);
    void HandleRButtonUp(int x, int y);
    void HandleDeactivation();

    bool tracking = false;
    bool buttonDown = false;
    bool captured = false;
    QFont font;
    int popupX = 0;
    int popupY = 0;
    int popupKind = 0;
    // What its opener hears when it loses activation, and when it has closed.
    std::function<void()> onDeactivated;
    std::function<void()> onClosed;
    QImage picture; // the last rendering
    int renders = 0;
    int hoverNotices = 0; // hover notices received (the pointer rested 50 ms)
    // Its owner asked it to close: what it says from now on (losing activation as it goes)
    // concerns nobody.
    bool dismissed = false;
    // The accessible interfaces made for the entries (AccessibleHost), by entry.
    std::vector<unsigned> accessibleItemIds;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Point CursorInClient() const;

    QPointer<Window> parent_;
    QTimer hoverTimer_;
    bool hoverPending_ = false;
};

} // namespace varlo
