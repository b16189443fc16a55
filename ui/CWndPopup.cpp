#include "ui/CWndPopup.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Painting.h"
#include "platform/PlacedWindows.h"
#include "platform/UiGlobals.h"
#include "ui/AccessibleHost.h"
#include "ui/CDlgBase.h"

namespace varlo {

CWndPopup::CWndPopup()
    // Placed by Varlo beside its box and never focused (the owner keeps the keyboard and hands
    // the menu its keys); it closes when the program loses activation.
    : Window(nullptr, PlacedWindowFlags(PlacedKind::Menu)), font(MakeControlFont()) {
    setMouseTracking(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hoverTimer_.setSingleShot(true);
    QObject::connect(&hoverTimer_, &QTimer::timeout, [this] { HandleMouseHover(); });
    InstallAccessibleFactory();
}

CWndPopup::~CWndPopup() {
    for (unsigned id : accessibleItemIds) {
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

bool CWndPopup::Create(Window* parent, int left, int top, int right, int bottom) {
    parent_ = parent;
    // The popup belongs to its owner's window, so that the owner's modality covers it (a popup of
    // a modal dialog still gets the pointer) and it goes away with the owner.
    if (parent != nullptr) {
        setParent(parent, windowFlags());
    }
    popupX = left;
    popupY = top;
    resize(std::max(1, right - left), std::max(1, bottom - top));
    InitItems();
    Render();
    move(popupX, popupY);
    show();
    return true;
}

void CWndPopup::Render() {
    const Rect client{0, 0, std::max(1, width()), std::max(1, height())};
    QImage image(client.width(), client.height(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        FillRect(painter, client, 0x00000000);
        FillRect(painter, {1, 1, client.right - 1, client.bottom - 1}, 0x00000000);
        DrawItems(painter, client);
    }
    picture = image;
    ++renders;
    update();
}

void CWndPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture.size() != size()) {
        Render();
    }
    painter.drawImage(0, 0, picture);
}

Point CWndPopup::CursorInClient() const {
    const QPoint local = mapFromGlobal(QCursor::pos());
    return {local.x(), local.y()};
}

void CWndPopup::HandleMouseMove(int x, int y) {
    if (!tracking) {
        tracking = true;
        hoverPending_ = true;
    }
    // The hover notice comes after the pointer has rested for 50 ms.
    if (hoverPending_) {
        hoverTimer_.start(50);
    }
    if (!buttonDown && OnItemHover(x, y)) {
        Render();
    }
}

void CWndPopup::HandleMouseLeave() {
    tracking = false;
    hoverTimer_.stop();
    if (!buttonDown) {
        const Point cursor = CursorInClient();
        if (OnItemHover(cursor.x, cursor.y)) {
            Render();
        }
    }
}

void CWndPopup::HandleMouseHover() {
    hoverPending_ = false;
    ++hoverNotices;
    const Point cursor = CursorInClient();
    OnItemHover(cursor.x, cursor.y); // no repaint for a hover notice
}

void CWndPopup::HandleLButtonDown(int x, int y) {
    buttonDown = true;
    captured = true;
    // The pointer may have jumped onto the entry with no move reported: the press says where it is.
    const bool hoverChanged = OnItemHover(x, y);
    if (OnItemPress(x, y) || hoverChanged) {
        Render();
    }
}

void CWndPopup::HandleLButtonUp(int x, int y) {
    captured = false;
    buttonDown = false;
    if (OnItemRelease(x, y)) {
        Render();
    }
}

void CWndPopup::HandleRButtonUp(int x, int y) {
    OnItemRightClick(x, y);
}

void CWndPopup::HandleDeactivation() {
    if (dismissed) {
        return;
    }
    if (onDeactivated) {
        auto call = onDeactivated;
        call();
    }
}

void CWndPopup::mouseMoveEvent(QMouseEvent* event) {
    HandleMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void CWndPopup::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        HandleLButtonDown(event->position().toPoint().x(), event->position().toPoint().y());
    }
}

void CWndPopup::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        HandleLButtonUp(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        HandleRButtonUp(p.x(), p.y());
    }
}

void CWndPopup::mouseDoubleClickEvent(QMouseEvent*) {
    // The second press of a double click is a double-click message, which no popup handles:
    // it must not report a press again.
}

void CWndPopup::leaveEvent(QEvent*) {
    HandleMouseLeave();
}

void CWndPopup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        HandleDeactivation();
    }
    Window::changeEvent(event);
}

void CWndPopup::HoverItem(int index) {
    if (index < 0 || index >= ItemCount()) {
        return;
    }
    const Rect r = ItemRect(index);
    if (OnItemHover((r.left + r.right) / 2, (r.top + r.bottom) / 2)) {
        Render();
    }
    AnnounceMenuItem(*this, index);
}

void CWndPopup::ChooseItem(int index) {
    if (index < 0 || index >= ItemCount()) {
        return;
    }
    const Rect r = ItemRect(index);
    HandleLButtonDown((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    HandleLButtonUp((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void CWndPopup::keyPressEvent(QKeyEvent* event) {
    // A menu that has the keyboard passes its keys to the window that owns it.
    auto* host = dynamic_cast<CDlgBase*>(parent_.data());
    if (host == nullptr || !host->HandleMenuKey(event->key())) {
        Window::keyPressEvent(event);
    }
}

void CWndPopup::closeEvent(QCloseEvent* event) {
    if (onClosed) {
        auto call = onClosed;
        call();
    }
    event->accept();
}

} // namespace varlo
