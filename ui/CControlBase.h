// The base of every windowless control: a rectangle in its host, flags, a text and a font; it
// paints into the host's off-screen picture and reports what the user did through the callbacks
// its owner set where it built it.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>
#include <functional>
#include <type_traits>

#include "platform/Geometry.h"
#include "platform/Images.h"

namespace varlo {

class Window;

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

    // What the user did, told to the owner (each one the owner listens to is set where it builds
    // the control; the keyboard and screen readers reach them through the pointer's path).
    std::function<void()> onPressed;     // the left button went down on it
    std::function<void()> onClick;       // released over it
    std::function<void(int)> onChanged;  // a new value (sliders; a list's scroll position)
    std::function<void()> onDoubleClick; //
    std::function<void()> onRightClick;  //
    std::function<void(bool)> onHover;   // true: the pointer came in; false: it left
    std::function<void()> onHoverMove;   // the pointer moved over it

protected:
    // Tells the owner through one of the callbacks, if it set it. The callback is copied first:
    // it may rebuild the controls, this one with them.
    template <typename... Args>
    static void Tell(const std::function<void(Args...)>& callback,
                     std::type_identity_t<Args>... args) {
        if (callback) {
            auto call = callback;
            call(args...);
        }
    }
    void Repaint() const;
    float scale() const;
    // The standard hover look: 1 inside, 0 outside, kept while pressed (2) or disabled.
    bool TrackHover(int& state, int x, int y) const;
    // The standard release: inside gives state 1 and a click, outside state 0.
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
