// The host of every window that holds controls: seven ordered groups of windowless controls,
// double-buffered painting, the pointer dispatch to the control under the pointer, dragging the
// window by any point that is not a control, popup slots, and modal runs.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/FirstFrame.h"
#include "platform/Window.h"
#include "ui/CControlBase.h"
#include "ui/ControlDescription.h"
#include "ui/RadioGroup.h"

class QEventLoop;

namespace varlo {

class CWndPopup;
class PopupDismissal;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int CONTROL_GROUPS = 7;
constexpr int POPUP_SLOTS = 11;

// What a kind of dialog takes part in besides its own controls.
struct DialogTraits {
    // Recorded in openDialogs while it lives, so that the main window can close it.
    bool registersInOpenDialogs = true;
    // The close button and the cancel button (ui/StandardIds.h) end it with cancel.
    bool closesOnStandardIds = true;
};

class CDlgBase : public Window {
public:
    // `subDialog` false: the main window and the probes (no registration, no standard ids).
    explicit CDlgBase(QWidget* parent = nullptr, bool subDialog = true);
    CDlgBase(QWidget* parent, DialogTraits traits);
    ~CDlgBase() override;

    // Paints the background, then calls DrawControls.
    virtual void DrawBackground(QPainter& dc, Rect client) = 0;
    virtual void DrawControls(QPainter& dc, Rect update);
    virtual void CreateControls(Rect client) = 0;

    // Size, title and controls (created once), centred; sub-dialogs register in openDialogs.
    virtual void InitDialog();
    // Builds the controls again at the window's size (the scale changed): the old ones, their
    // popups, focus and radio groups go first.
    void RecreateControls();
    // Shows the window with its first frame drawn before it maps (and, on X11, handed to the
    // server with it), so that it never appears empty.
    void ShowWithFirstFrame();
    // Shows the dialog and runs until EndDialog (or a close, which ends it with cancel);
    // returns its end code.
    int DoModal();
    void EndDialog(int code);
    // What the close and cancel buttons do: the dialog ends with cancel.
    virtual void Cancel();
    bool IsModalRunning() const { return loop_ != nullptr; }
    // Called when the modal run is about to start, after InitDialog and show (timers, workers).
    virtual void OnModalStart() {}

    // The dialog's key pre-translation: every key press of the dialog and its child windows
    // (edit boxes) comes here first; true consumes it. What is not consumed and is Enter or
    // Escape then ends the dialog with OK or cancel (the framework's default dialog keys).
    virtual bool PreTranslateKey(int /*key*/, Qt::KeyboardModifiers /*modifiers*/) { return false; }
    // The window's pointer messages; subclasses add their own handling before or after the
    // host's (slider dragging after a move, the palette's pick before a press).
    virtual void OnMouseMoveMessage(UINT flags, int x, int y) { HandleMouseMove(flags, x, y); }
    virtual void OnLButtonDownMessage(UINT flags, int x, int y) { HandleLButtonDown(flags, x, y); }
    // One notch is 120, positive away from the user.
    virtual void OnMouseWheel(int /*delta*/, int /*x*/, int /*y*/) {}

    // A close or cancel button given no click of its own ends the dialog with Cancel (where the
    // kind of dialog has standard ids).
    template <typename T> T* AddControl(int group, std::unique_ptr<T> control) {
        T* raw = control.get();
        TakeStandardClick(*raw);
        controlGroups[static_cast<size_t>(group)].push_back(std::move(control));
        return raw;
    }
    CControlBase* FindControl(int id) const;
    // What a click on the control `id` tells its owner, without the pointer (Enter on OK).
    void ClickControl(int id) const;
    template <typename T> T* Find(int id) const { return dynamic_cast<T*>(FindControl(id)); }
    void ReleaseControlImages();
    void ClosePopup(int slot);
    void SetPopup(int slot, CWndPopup* popup);
    CWndPopup* Popup(int slot) const;
    // Every popup closed, and the boxes that opened them no longer lit (a popup never outlives
    // Escape, a press outside it, a move, hide or minimise of its owner, or the program's loss
    // of activation: PopupDismissal).
    void CloseAllPopups();
    bool HasOpenPopup() const;
    bool OwnsPopup(const QWidget* window) const;

    // The area `source` of `bitmap` stretched over the background (less a margin when the
    // bitmap is smaller than the window).
    void SetBackground(const QImage& bitmap, QSize source);
    // The sub-dialogs' standard background: colour, surface, then the frame bitmap stretched
    // from its design size, and the dark panels that lists are drawn on (placed rectangles).
    void DrawFramedBackground(QPainter& dc, Rect client, const QString& frameFile, int designWidth,
                              int designHeight, std::span<const Rect> darkPanels = {});

    // The pointer dispatch (what the window's mouse events call).
    void HandleMouseMove(UINT flags, int x, int y);
    void HandleMouseLeave();
    void HandleMouseHover();
    void HandleLButtonDown(UINT flags, int x, int y);
    void HandleLButtonUp(UINT flags, int x, int y);
    void HandleLButtonDblClk(UINT flags, int x, int y);
    void HandleRButtonUp(UINT flags, int x, int y);

    // The whole client area painted off screen, as a paint does.
    QImage RenderToImage();

    // ---- keyboard and screen readers (DialogKeyboard.cpp) ------------------------------
    // A control as the keyboard and a screen reader know it: the toolkit's reading, then the
    // host's own (DescribeControl: captions beside controls, units, hints).
    ControlDescription Describe(const CControlBase& control) const;
    virtual void DescribeControl(const CControlBase& /*control*/,
                                 ControlDescription& /*description*/) const {}
    // The caption that labels a rectangle (right of it on its row, above or left of it).
    QString CaptionBeside(const Rect& rect) const;
    // Edit boxes are named by their captions (once the controls exist).
    void NameEditBoxes();
    // Where a control comes in reading order: (column or block, row, position in the row).
    struct ReadingKey {
        int major = 0;
        int minor = 0;
        int left = 0;
        auto operator<=>(const ReadingKey&) const = default;
    };
    virtual ReadingKey ReadingKeyOf(const CControlBase& control) const;
    // The live controls of the accessible tree in reading order.
    std::vector<CControlBase*> ReadingOrder() const;
    // The Tab chain: focusable controls and the edit boxes, in reading order.
    struct FocusStop {
        CControlBase* control = nullptr;
        QWidget* widget = nullptr;
    };
    std::vector<FocusStop> FocusChain() const;
    CControlBase* FocusedControl() const { return focus_; }
    void FocusControl(CControlBase* control);
    // The host hears where the focus went (a key capture starts again on its field).
    virtual void OnFocusMoved(CControlBase* /*control*/) {}
    // Tab and Shift+Tab: true when the focus moved.
    bool MoveFocus(bool forward);
    // A click at the control's centre through the pointer dispatch: what Space, Enter and an
    // accessible "press" do, so they send exactly what the pointer sends.
    bool PressControl(CControlBase& control);
    // One step of a slider, dial or radio group (arrows, "increase"/"decrease"), made as the
    // click on the neighbouring stop, sector or choice.
    bool StepControl(CControlBase& control, int delta);
    // Sets a ranged control to a value by steps (the accessible value interface).
    bool SetControlValue(CControlBase& control, int value);
    // A host's own steps (the DPI bars step their level through the hidden slider).
    virtual bool StepHostControl(CControlBase& /*control*/, int /*delta*/) { return false; }
    // The pointer's click at a point, as the window's events make it.
    void ClickAt(Point p);
    // The menu the keys walk, and its submenus entered with Right.
    CWndPopup* KeyMenu() const;
    // Arrows, Enter, Space, Right, Left and Escape in an open menu. True when used.
    bool HandleMenuKey(int key);
    // Escape or Left closes the innermost submenu the keys entered; false when none.
    bool CloseKeySubmenu();
    // Tell screen readers that a control's state or value may have changed.
    void AnnounceChange(const CControlBase* control) const;
    // The focus mark shows once the keyboard moved the focus (the pointer's look is unchanged).
    bool focusMarkShown = false;
    // What a person enters here is applied when the dialog ends (a notice only tells: false).
    // Nothing else may change what such a dialog edits while it runs.
    bool holdsInput = true;
    // The accessible interfaces made for the controls (AccessibleHost), by control.
    std::map<const CControlBase*, unsigned> accessibleChildIds;

    int windowWidth = 0; // the owner sets its size and title before InitDialog
    int windowHeight = 0;
    QString fallbackTitle; // the title when its controls set none
    COLORREF backgroundColor = 0x00EFE2BA;
    QSize backgroundSize{100, 100};
    QImage backgroundSurface;
    bool tracking = false;
    bool buttonDown = false;
    Rect pressedRect{-1, -1, -1, -1};
    bool captured = false;
    Point lastMousePos{-1, -1};
    std::array<std::vector<std::unique_ptr<CControlBase>>, CONTROL_GROUPS> controlGroups;
    // The window's radio groups, each named by its owner (a control table's `radioGroup`).
    RadioGroup& radioGroup(int key);
    CControlBase* hotControl = nullptr;
    CControlBase* activeControl = nullptr;
    // Window moves begun by a drag on the background (a press alone begins none).
    int backgroundDrags = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    DialogTraits traits_;

private:
    // Pre-translation, then the default dialog keys. True when the key was used.
    bool DispatchKey(int key, Qt::KeyboardModifiers modifiers);
    // Tab, Space, Enter and arrows on the focused control. True when used.
    bool HandleFocusKey(int key, Qt::KeyboardModifiers modifiers);
    void DrawFocusMark(QPainter& dc) const;
    // Copies the frame drawn before showing; returns the part of the paint it does not hold.
    QRegion TakeFirstFrame(QPainter& painter, const QPaintEvent& event);
    void AnnounceFocus() const;
    Rect FocusMarkRect(const CControlBase& control) const;

    void TakeStandardClick(CControlBase& control);
    Point CursorInClient() const;
    // A press on the background becomes a window move once the pointer has moved far enough.
    void StartBackgroundDrag(UINT flags, int x, int y);

    std::array<QPointer<CWndPopup>, POPUP_SLOTS> popupSlots_{};
    PopupDismissal* dismissal_ = nullptr; // a child, made with the first popup
    QEventLoop* loop_ = nullptr;
    QString frameFile_; // the frame bitmap decoded in frame_
    QImage frame_;
    int endCode_ = IDCANCEL;
    QTimer hoverTimer_;
    bool hoverPending_ = false;
    bool controlsCreated_ = false;
    bool backgroundPressed_ = false;
    Point backgroundPress_{};
    CControlBase* focus_ = nullptr;
    // How many children screen readers were last told of (a section that opens adds some).
    mutable size_t announcedChildren_ = 0;
    // Menus the keys walk: the first opened, then submenus entered with Right.
    std::vector<QPointer<CWndPopup>> keyMenus_;
    QPointer<CWndPopup> lastOpened_;
    std::map<int, std::unique_ptr<RadioGroup>> radioGroups_;
    FirstFrame firstFrame_;
    bool firstFrameDrawn_ = false;
};

} // namespace varlo
