/*
 * Shared control machinery. Repaint requests reach the owner window as the control's rectangle.
 * The hover and release helpers turn pointer positions into the 0/1/2 look. Image slots record the
 * design size of what they load, so Draw can take the whole picture.
 */
#include "ui/CControlBase.h"

#include "platform/UiGlobals.h"
#include "platform/Window.h"

namespace varlo {

CControlBase::CControlBase(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                           int isVisible, int isShown, int isDisabled, int tracks)
    : id(controlId), rect(controlRect), visible(isVisible), shown(isShown), disabled(isDisabled),
      tracksMouse(tracks != 0), text(std::move(caption)), owner(ownerWindow),
      font(MakeControlFont()) {}

void CControlBase::SetText(const QString& value) {
    if (value == text) {
        return;
    }
    text = value;
    Repaint();
}

void CControlBase::SetFont(int height, const QString& face) {
    font = MakeControlFont(height, face);
}

void CControlBase::Repaint() const {
    if (owner != nullptr) {
        // A control without an owner window repaints nothing; otherwise only its own rectangle is
        // invalidated.
        owner->InvalidateRect(rect);
    }
}

float CControlBase::scale() const {
    return ui().uiScale;
}

bool CControlBase::TrackHover(int& state, int x, int y) const {
    const int before = state;
    // Keeping 2 keeps the pressed look while the pointer is dragged out with the button down.
    if (disabled == 0 && state != 2) {
        state = rect.contains(x, y) ? 1 : 0;
    }
    return state != before;
}

bool CControlBase::ReleaseInside(int& state, int x, int y) const {
    const int before = state;
    if (disabled != 0) {
        return false;
    }
    if (rect.contains(x, y)) {
        state = 1;
        Tell(onClick);
    } else {
        state = 0;
    }
    return state != before;
}

bool CButtonBehaviour::OnMouseMove(UINT, int x, int y) {
    return TrackHover(state, x, y);
}

bool CButtonBehaviour::OnLButtonDown(UINT, int x, int y) {
    const int before = state;
    if (disabled == 0 && rect.contains(x, y)) {
        state = 2;
        Tell(onPressed);
    }
    return state != before;
}

bool CButtonBehaviour::OnLButtonUp(UINT, int x, int y) {
    const int before = state;
    if (disabled != 0) {
        return false;
    }
    if (rect.contains(x, y)) {
        // Any release inside counts as a click, whether or not the press started there. OnClick
        // runs first, so a toggle or selection is already done when the owner hears onClick.
        state = 1;
        OnClick(x, y);
        if (SendsClick()) {
            Tell(onClick);
        }
    } else {
        state = 0;
    }
    return state != before;
}

void ImageSet::load(ImagePtr& slot, const QString& path) {
    slot = LoadImageFile(SkinPath(path));
    // A picture that fails to decode leaves the previous size in place.
    if (!slot->isNull()) {
        imageWidth = DesignSize(*slot).width();
        imageHeight = DesignSize(*slot).height();
    }
}

void ImageSet::load(LazyImage& slot, const QString& path) {
    LoadSkinWhenDrawn(slot, path, imageWidth, imageHeight);
}

void LoadSkinWhenDrawn(LazyImage& slot, const QString& path, int& imageWidth, int& imageHeight) {
    const QString file = SkinPath(path);
    // setFile drops any picture already decoded for this slot.
    slot.setFile(file);
    int width = 0;
    int height = 0;
    if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
        ReadPngSize(file.toStdString(), width, height)) {
        imageWidth = width;
        imageHeight = height;
    } else if (const ImagePtr& image = slot.get(); !image->isNull()) {
        imageWidth = DesignSize(*image).width(); // not a PNG: its size is known once decoded
        imageHeight = DesignSize(*image).height();
    }
}

} // namespace varlo
