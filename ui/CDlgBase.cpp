/*
 * Hosts every dialog: construction sets up painting, focus and a one-shot hover timer, InitDialog
 * sizes, builds the controls once, titles, centres and registers the window, and DoModal runs a
 * local event loop that EndDialog, a close, Enter or Escape ends. Controls live in controlGroups
 * and are drawn, searched and released group by group, in index order. Popups sit in slots as
 * guarded pointers; the first one creates the PopupDismissal child, and closing one marks it
 * dismissed at once but closes its window on a later event-loop turn. Key presses of the dialog
 * and its child widgets all pass through DispatchKey.
 */
#include "ui/CDlgBase.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>
#include <cstdlib>

#include "platform/Images.h"
#include "platform/Painting.h"
#include "platform/UiGlobals.h"
#include "ui/AccessibleHost.h"
#include "ui/CComboButton.h"
#include "ui/CWndPopup.h"
#include "ui/PopupDismissal.h"
#include "ui/StandardIds.h"

namespace varlo {

// A sub-dialog takes the default traits (registered in openDialogs, ended by the standard close
// and cancel ids); any other window gets both turned off.
CDlgBase::CDlgBase(QWidget* parent, bool subDialog)
    : CDlgBase(parent, subDialog ? DialogTraits{} : DialogTraits{false, false}) {}

CDlgBase::CDlgBase(QWidget* parent, DialogTraits traits)
    // A window with an owner is a dialog: X11 marks only dialog-like windows transient for
    // their owner, and window managers keep those with it.
    : Window(parent, (parent != nullptr ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint),
      traits_(traits) {
    // Moves must arrive with no button held, since the hot-control and hover dispatch runs on
    // every move.
    setMouseTracking(true);
    // Every paint covers the whole window with DrawBackground, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The program's icon, big and small (the window manager picks the size it needs).
    setWindowIcon(ProgramIcon());
    InstallAccessibleFactory();
    hoverTimer_.setSingleShot(true);
    // The timer fires once per start, and its timeout runs HandleMouseHover.
    QObject::connect(&hoverTimer_, &QTimer::timeout, [this] { HandleMouseHover(); });
}

CDlgBase::~CDlgBase() {
    ForgetAccessibleChildren(*this);
    // Gone before the slots it reads: Qt's own teardown still sends events it would see.
    delete dismissal_;
    dismissal_ = nullptr;
    if (loop_ != nullptr) {
        loop_->exit(IDCANCEL);
    }
    // Popups are closed directly here rather than queued as in ClosePopup; QPointer slots whose
    // popup is already gone read as null and are skipped.
    for (CWndPopup* popup : popupSlots_) {
        if (popup != nullptr) {
            popup->close();
        }
    }
    // Erase-remove leaves the list unchanged when this dialog never registered.
    auto& dialogs = ui().openDialogs;
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
    // The raw control pointers are cleared before the groups are emptied, since they point into
    // the controls being destroyed.
    hotControl = nullptr;
    activeControl = nullptr;
    focus_ = nullptr;
    for (auto& group : controlGroups) {
        group.clear();
    }
}

// The group for a key is created on its first request; later calls with the same key return that
// object until RecreateControls clears radioGroups_.
RadioGroup& CDlgBase::radioGroup(int key) {
    std::unique_ptr<RadioGroup>& group = radioGroups_[key];
    if (group == nullptr) {
        group = std::make_unique<RadioGroup>();
    }
    return *group;
}

// Popups, focus and the raw hot and active pointers go before the groups are cleared, because they
// refer to the old controls. controlsCreated_ is set first so that a later InitDialog does not
// build the controls a second time.
void CDlgBase::RecreateControls() {
    CloseAllPopups();
    ForgetAccessibleChildren(*this);
    hotControl = nullptr;
    activeControl = nullptr;
    focus_ = nullptr;
    keyMenus_.clear();
    for (auto& group : controlGroups) {
        group.clear();
    }
    radioGroups_.clear();
    resize(windowWidth, windowHeight);
    controlsCreated_ = true;
    CreateControls(Rect{0, 0, windowWidth, windowHeight});
    NameEditBoxes();
    update();
}

// Controls are created only on the first call; later calls resize, retitle, recentre and
// re-register without adding duplicates.
void CDlgBase::InitDialog() {
    resize(windowWidth, windowHeight);
    if (!controlsCreated_) {
        controlsCreated_ = true;
        CreateControls(Rect{0, 0, windowWidth, windowHeight});
    }
    // A dialog's window title is what its caption says (set with its controls); one without a
    // caption takes the owner's.
    if (windowTitle().isEmpty()) {
        setWindowTitle(fallbackTitle);
    }
    NameEditBoxes();
    const QWidget* owner = parentWidget();
    // Centres on the owner's frame, else on the primary screen's available area. Example: owner
    // frame at (100,100) sized 800x600 has centre (499,399), so a 400x300 dialog moves to
    // (299,249).
    const QRect area = owner != nullptr ? owner->frameGeometry()
                       : QGuiApplication::primaryScreen() != nullptr
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, windowWidth, windowHeight);
    move(area.center() - QPoint(windowWidth / 2, windowHeight / 2));
    auto& dialogs = ui().openDialogs;
    if (traits_.registersInOpenDialogs &&
        std::find(dialogs.begin(), dialogs.end(), this) == dialogs.end()) {
        dialogs.push_back(this);
    }
}

int CDlgBase::DoModal() {
    InitDialog();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    loop_ = &loop;
    // The end code defaults to cancel. If OnModalStart calls EndDialog, loop_ is already null by
    // the check below, so the loop never runs and that call's code is returned.
    endCode_ = IDCANCEL;
    OnModalStart();
    // A handler of the start may already have ended the dialog.
    const int code = loop_ == &loop ? loop.exec() : endCode_;
    loop_ = nullptr;
    hide();
    return code;
}

// During a modal run this exits the loop with the code and clears loop_. Outside one, or on a
// second call, it only hides the window and keeps the code in endCode_.
void CDlgBase::EndDialog(int code) {
    endCode_ = code;
    if (loop_ != nullptr) {
        loop_->exit(code);
        loop_ = nullptr;
    } else {
        hide();
    }
}

void CDlgBase::closeEvent(QCloseEvent* event) {
    // A close (the window manager's, or a close request of the main window) ends a modal run
    // with cancel, so that its caller goes on.
    if (loop_ != nullptr) {
        // Images are released before ending, as Enter, Escape and Cancel also do.
        ReleaseControlImages();
        EndDialog(IDCANCEL);
    }
    event->accept();
}

void CDlgBase::childEvent(QChildEvent* event) {
    // Child windows (edit boxes) pass their keys through the dialog's pre-translation first.
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
    }
    Window::childEvent(event);
}

bool CDlgBase::eventFilter(QObject* watched, QEvent* event) {
    // Dialogs are child windows too: their keys are their own, not their owner's.
    if (event->type() == QEvent::KeyPress && watched != this &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (DispatchKey(key->key(), key->modifiers())) {
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}

void CDlgBase::keyPressEvent(QKeyEvent* event) {
    if (!DispatchKey(event->key(), event->modifiers())) {
        Window::keyPressEvent(event);
    }
}

// Open menus take arrows, Enter and Escape first, then the subclass's pre-translation, then the
// focus keys. Enter and Escape end the dialog only when none of these used them.
bool CDlgBase::DispatchKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier) != 0) {
        key = Qt::Key_Menu; // Shift+F10 is the context menu key
    }
    if (HandleMenuKey(key)) {
        return true;
    }
    if (PreTranslateKey(key, modifiers)) {
        return true;
    }
    if (HandleFocusKey(key, modifiers)) {
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ReleaseControlImages();
        EndDialog(IDOK);
        return true;
    }
    if (key == Qt::Key_Escape) {
        ReleaseControlImages();
        EndDialog(IDCANCEL);
        return true;
    }
    return false;
}

// Later groups paint over earlier ones. Only live controls that touch the update rectangle are
// drawn, and the focus mark goes on top of all of them.
void CDlgBase::DrawControls(QPainter& dc, Rect update) {
    for (const auto& group : controlGroups) {
        for (const auto& control : group) {
            if (control && control->isLive() && control->rect.intersects(update)) {
                control->Draw(dc, update);
            }
        }
    }
    DrawFocusMark(dc);
}

// With duplicate ids, the first match in group order wins; null when no control has the id.
CControlBase* CDlgBase::FindControl(int id) const {
    for (const auto& group : controlGroups) {
        for (const auto& control : group) {
            if (control && control->id == id) {
                return control.get();
            }
        }
    }
    return nullptr;
}

void CDlgBase::ReleaseControlImages() {
    for (const auto& group : controlGroups) {
        for (const auto& control : group) {
            if (control) {
                control->ReleaseImages();
            }
        }
    }
}

// Out-of-range slots are ignored. The dismissal helper is made once, with the first non-null
// popup, and lives until the destructor.
void CDlgBase::SetPopup(int slot, CWndPopup* popup) {
    if (slot >= 0 && slot < POPUP_SLOTS) {
        popupSlots_[static_cast<size_t>(slot)] = popup;
        if (popup != nullptr && dismissal_ == nullptr) {
            dismissal_ = new PopupDismissal(*this);
        }
        if (popup != nullptr) {
            // The first menu open is the one the keys walk; submenus join it through Right.
            lastOpened_ = popup;
            // Closed or dismissed menus are pruned first, so a new popup becomes the walked menu
            // only when no live one is left.
            std::erase_if(keyMenus_, [](const QPointer<CWndPopup>& menu) {
                return menu.isNull() || menu->dismissed;
            });
            if (keyMenus_.empty()) {
                keyMenus_.emplace_back(popup);
            }
        }
    }
}

// A slot emptied by ClosePopup, or whose popup was destroyed (QPointer turns null), counts as
// closed.
bool CDlgBase::HasOpenPopup() const {
    return std::any_of(popupSlots_.begin(), popupSlots_.end(),
                       [](const QPointer<CWndPopup>& popup) { return popup != nullptr; });
}

bool CDlgBase::OwnsPopup(const QWidget* window) const {
    return window != nullptr &&
           std::any_of(popupSlots_.begin(), popupSlots_.end(),
                       [window](const QPointer<CWndPopup>& popup) { return popup == window; });
}

void CDlgBase::CloseAllPopups() {
    keyMenus_.clear();
    for (int slot = 0; slot < POPUP_SLOTS; ++slot) {
        ClosePopup(slot);
    }
    for (const auto& group : controlGroups) {
        for (const auto& control : group) {
            auto* box = dynamic_cast<CComboButton*>(control.get());
            // Combo boxes still marked open are reset and repainted, so none stays lit after its
            // popup went.
            if (box != nullptr && box->popupOpen != 0) {
                box->popupOpen = 0;
                InvalidateRect(box->rect);
            }
        }
    }
}

CWndPopup* CDlgBase::Popup(int slot) const {
    return slot >= 0 && slot < POPUP_SLOTS ? popupSlots_[static_cast<size_t>(slot)].data()
                                           : nullptr;
}

// An active control other than the hot one is deactivated. The popup is marked dismissed and its
// slot emptied at once, while its close is queued; the lambda holds a QPointer, so a popup
// destroyed before then is skipped.
void CDlgBase::ClosePopup(int slot) {
    if (slot < 0 || slot >= POPUP_SLOTS) {
        return;
    }
    QPointer<CWndPopup>& popup = popupSlots_[static_cast<size_t>(slot)];
    if (!popup.isNull() || popup.data() != nullptr) {
        if (activeControl != nullptr && activeControl != hotControl) {
            activeControl->SetActive(false);
            activeControl = nullptr;
        }
        if (popup != nullptr) {
            popup->dismissed = true;
            QMetaObject::invokeMethod(
                popup.data(),
                [target = popup] {
                    if (target) {
                        target->close();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    popup = nullptr;
}

void CDlgBase::SetBackground(const QImage& bitmap, QSize source) {
    if (bitmap.isNull()) {
        return;
    }
    const int width = DesignSize(bitmap).width();
    const int height = DesignSize(bitmap).height();
    // A margin is taken only when the bitmap is smaller than the window in either dimension.
    // Example: a 300x200 bitmap on a 400x300 window gives min(300,100,200) = 100, so it is drawn
    // over 200x100 design units, scaled.
    const int margin =
        width < windowWidth || height < windowHeight ? std::min({width, 100, height}) : 0;
    // The average colour becomes backgroundColor, which DrawFramedBackground fills under the
    // surface.
    AverageColor(bitmap, backgroundColor);
    const float s = ui().uiScale;
    // The surface takes backgroundSize (set by the last frame load), not the window size, and
    // starts black.
    backgroundSurface = QImage(backgroundSize, QImage::Format_RGB32);
    backgroundSurface.fill(Qt::black);
    QPainter painter(&backgroundSurface);
    DrawImage(painter, &bitmap, 0, 0, source.width(), source.height(), 0, 0,
              scaled(width - margin, s), scaled(height - margin, s));
}

void CDlgBase::DrawFramedBackground(QPainter& dc, Rect client, const QString& frameFile,
                                    int designWidth, int designHeight,
                                    std::span<const Rect> darkPanels) {
    FillRect(dc, client, backgroundColor);
    if (!backgroundSurface.isNull()) {
        dc.drawImage(0, 0, backgroundSurface, 0, 0,
                     std::min(backgroundSurface.width(), client.width()),
                     std::min(backgroundSurface.height(), client.height()));
    }
    // Decoded once per dialog, not on every repaint (hover, scrolling, typing).
    if (frameFile != frameFile_) {
        frameFile_ = frameFile;
        QSize size;
        // A successful load sets backgroundSize for the next SetBackground. A failed one leaves no
        // frame, and since frameFile_ already holds the name, it is not retried on later paints.
        if (LoadBitmapFile(SkinPath(frameFile), frame_, size)) {
            backgroundSize = size;
        } else {
            frame_ = QImage();
        }
    }
    if (!frame_.isNull()) {
        const float s = ui().uiScale;
        DrawImage(dc, &frame_, 0, 0, designWidth, designHeight, 0, 0, scaled(designWidth, s),
                  scaled(designHeight, s));
    }
    for (const Rect& panel : darkPanels) {
        // Panels are filled after the frame and before the controls, so lists sit on the dark
        // fill.
        FillRect(dc, panel, 0x000D0D0D);
    }
    DrawControls(dc, client);
}

QImage CDlgBase::RenderToImage() {
    // At least 1x1, so a window not yet sized still yields a valid image.
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    DrawBackground(painter, Rect{0, 0, width(), height()});
    return image;
}

void CDlgBase::paintEvent(QPaintEvent* event) {
    if (isMinimized()) {
        return;
    }
    // The window's backing store is the off-screen picture: everything is drawn into it, and
    // only the finished frame reaches the screen.
    QPainter painter(this);
    // Once the first frame has been drawn, its copied part is reused; only the region it does not
    // hold is repainted, and nothing at all when that region is empty.
    if (firstFrameDrawn_) {
        const QRegion stale = TakeFirstFrame(painter, *event);
        if (stale.isEmpty()) {
            return;
        }
        painter.setClipRegion(stale);
    }
    DrawBackground(painter, Rect{0, 0, width(), height()});
}

void CDlgBase::Cancel() {
    ReleaseControlImages();
    EndDialog(IDCANCEL);
}

void CDlgBase::ClickControl(int id) const {
    if (const CControlBase* control = FindControl(id); control != nullptr && control->onClick) {
        // The callback is copied before it is called, so it keeps running even if the handler
        // reassigns onClick.
        auto call = control->onClick;
        call();
    }
}

// Only an empty onClick is filled. AddControl calls this before the control joins its group, so a
// click set on the control afterwards replaces Cancel.
void CDlgBase::TakeStandardClick(CControlBase& control) {
    if (traits_.closesOnStandardIds && (control.id == kCloseId || control.id == kCancelId) &&
        !control.onClick) {
        control.onClick = [this] { Cancel(); };
    }
}

} // namespace varlo
