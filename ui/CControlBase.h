// The base of every windowless control: a rectangle in its host, flags, a text and a font; it
// paints into the host's off-screen picture and reports what the user did by sending the host a
// message whose number is its id and whose lParam is a notification code.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include "platform/Images.h"
#include "platform/WinTypes.h"

namespace varlo {

class Window;

enum NotifyCode : LPARAM {
    NOTIFY_PRESSED = 1,
    NOTIFY_CLICKED = 2,
    NOTIFY_CHANGED = 3,
    NOTIFY_HOVER_ENTER = 4,
    NOTIFY_HOVER_LEAVE = 5,
    NOTIFY_DBLCLK = 10,
    NOTIFY_RCLICK = 11,
    NOTIFY_HOVER_MOVE = 12,
};

// Text colours of the toolkit.
constexpr COLORREF TEXT_GREY = 0x00B4B4B4;
constexpr COLORREF TEXT_WHITE = 0x00FFFFFF;
constexpr COLORREF TEXT_YELLOW = 0x0000FFFF;

class CControlBase {
public:
    CControlBase(Window* owner, int id, Rect rect, QString text, int visible, int shown,
                 int disabled, int tracksMouse = 1);
    virtual ~CControlBase() = default;
    CControlBase(const CControlBase&) = delete;
    CControlBase& operator=(const CControlBase&) = delete;

    virtual void Draw(QPainter& dc, Rect update) = 0;
    virtual int SetActive(bool) { return 0; }
    virtual void SetRect(int left, int top, int right, int bottom) {
        rect = {left, top, right, bottom};
    }
    virtual Rect* GetRect(Rect* out) const {
        *out = rect;
        return out;
    }
    // Stores and repaints only a text that differs (exact comparison).
    virtual void SetText(const QString& value);
    virtual QString GetText() const { return text; }
    virtual void SetVisible(int flag) { visible = flag; }
    virtual void SetShown(int flag) { shown = flag; }
    // True when the look changed and the rectangle must be repainted.
    virtual bool OnMouseMove(UINT /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnLButtonDown(UINT /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnLButtonUp(UINT /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnRButtonUp(UINT /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnLButtonDblClk(UINT /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual void ReleaseImages() {}

    void SetFont(int height, const QString& face);
    // Takes part in painting and hit testing.
    bool isLive() const { return (visible & shown) != 0; }

    int id;
    Rect rect;
    int visible;
    int shown;
    int disabled;
    bool tracksMouse; // false: passive, the pointer goes to a control beneath it
    // A change of it (its release returned true) redraws the whole host, not just the control:
    // the owner says which, as only it knows what the click changes.
    bool repaintsHost = false;
    QString text;
    Window* owner;
    QFont font;

protected:
    // Sends (message, wParam, code) to the owner, synchronously.
    void Notify(LPARAM code, WPARAM wParam = 0) const { NotifyAs(id, code, wParam); }
    void NotifyAs(int message, LPARAM code, WPARAM wParam = 0) const;
    void Repaint() const;
    float scale() const;
    // The standard hover look: 1 inside, 0 outside, kept while pressed (2) or disabled.
    bool TrackHover(int& state, int x, int y) const;
    // The standard release: inside gives state 1 and code 2, outside state 0.
    bool ReleaseInside(int& state, int x, int y) const;
};

// The standard button state machine (0 normal, 1 hover, 2 pressed), shared by the buttons.
class CButtonBehaviour : public CControlBase {
public:
    using CControlBase::CControlBase;

    bool OnMouseMove(UINT flags, int x, int y) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;

    int state = 0;

protected:
    // What a release inside does before code 2 is sent (toggle, group selection).
    virtual void OnClick(int /*x*/, int /*y*/) {}
    virtual bool SendsClick() const { return true; }
};

// A skin picture decoded when it is first drawn: most controls never show their hover or
// pressed picture, and each decoded one is held for as long as the control lives.
class LazyImage {
public:
    void setFile(QString path) {
        file_ = std::move(path);
        image_.reset();
    }
    const ImagePtr& get() const {
        if (!image_ && !file_.isEmpty()) {
            image_ = LoadImageFile(file_);
        }
        return image_;
    }
    bool decoded() const { return image_ != nullptr; }
    void Forget() { image_.reset(); } // decoded again when next drawn
    void reset() {
        file_.clear();
        image_.reset();
    }

private:
    QString file_;
    mutable ImagePtr image_;
};

// Points the slot at a skin file; its size, read from the file's header (or, for a file that is
// not a PNG, by decoding it now), goes to width and height when it is known.
void LoadSkinWhenDrawn(LazyImage& slot, const QString& path, int& imageWidth, int& imageHeight);

// Three image slots (normal, hover, pressed) with the size of the last one loaded.
struct ImageSet {
    ImagePtr normal;
    LazyImage hover;
    LazyImage pressed;
    int imageWidth = 0;
    int imageHeight = 0;

    void load(ImagePtr& slot, const QString& path);
    // Takes the size from the file's header now and decodes it when first drawn.
    void load(LazyImage& slot, const QString& path);
    void release() {
        normal.reset();
        hover.reset();
        pressed.reset();
    }
};

} // namespace varlo
