/*
 * A vertical scroll bar with arrow strips at both ends and a thumb laid in the track between them
 * from pos, page and range. LoadArrowImages sizes the arrows and shrinks the track; until it runs,
 * the track is the whole rect. SetScrollInfo stores the values and lays the thumb. A press records
 * pressedPart and sends onPressed; dragging the thumb moves dragThumb, turns its top into pos and
 * sends onChanged; a release sends onClick and lays the thumb again from pos.
 */
#include "ui/CVScrollBar.h"

#include <algorithm>

#include "platform/Painting.h"

namespace varlo {

namespace {
int nearest(double value) {
    // Rounds half up for the non-negative values used here.
    return static_cast<int>(value + 0.5);
}
} // namespace

CVScrollBar::CVScrollBar(Window* ownerWindow, int controlId, Rect controlRect, QString caption,
                         int isVisible, int isShown, int isDisabled)
    : CControlBase(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                   isDisabled) {
    trackTop = controlRect.top;
    trackBottom = controlRect.bottom;
    thumbRect = {controlRect.left, trackTop, controlRect.right, trackBottom};
}

void CVScrollBar::LoadArrowImages() {
    upArrow = LoadPngResource(188);
    downArrow = LoadPngResource(187);
    if (upArrow && !upArrow->isNull()) {
        // Each strip holds three frames side by side; Draw uses frame 0, or frame 1 while hovered.
        frameWidth = DesignSize(*upArrow).width() / 3;
        frameHeight = DesignSize(*upArrow).height();
    }
    const int h = frameHeight;
    upArrowRect = {rect.left, rect.top, rect.right, rect.top + h - 1};
    downArrowRect = {rect.left, rect.bottom - h + 1, rect.right, rect.bottom};
    // The track starts and ends one scaled frame height in from each end.
    trackTop = rect.top + scaled(h, scale());
    trackBottom = rect.bottom - scaled(h, scale());
    thumbRect = {rect.left, trackTop, rect.right, trackBottom};
}

void CVScrollBar::SetScrollInfo(int newPos, int newPage, int newRange) {
    // Range 0 fills the track with the thumb, keeps the stored pos/page/range and doesn't repaint.
    if (newRange == 0) {
        thumbRect = {rect.left, trackTop, rect.right, trackBottom};
        return;
    }
    pos = newPos;
    page = newPage;
    range = newRange;
    LayThumb();
    Repaint();
}

void CVScrollBar::LayThumb() {
    if (range == 0) {
        thumbRect = {rect.left, trackTop, rect.right, trackBottom};
        return;
    }
    // Example: track 20..219 (length 200), pos 50, page 100, range 400 give top 20+25 = 45, size
    // 50 and bottom 94.
    const int length = trackBottom - trackTop + 1;
    const int top = trackTop + nearest(static_cast<double>(pos) / range * length);
    const int size = std::min(length, nearest(static_cast<double>(page) / range * length));
    const int bottom = std::min(trackBottom, top + size - 1);
    thumbRect = {rect.left, top, rect.right, bottom};
}

bool CVScrollBar::OnMouseMove(UINT, int x, int y) {
    const int before = state;
    const bool up = overUp;
    const bool down = overDown;
    const bool thumb = overThumb;
    // While pressed, the hover flags stay fixed so the pressed look holds during a drag.
    if (disabled == 0 && state != 2) {
        if (rect.contains(x, y)) {
            state = 1;
            overUp = upArrowRect.contains(x, y);
            overDown = downArrowRect.contains(x, y);
            overThumb = thumbRect.contains(x, y);
        } else {
            state = 0;
            overUp = overDown = overThumb = false;
        }
    }
    if (state == 0) {
        dragging = false;
    }
    if (dragging) {
        const int height = dragThumb.height();
        // grabOffset keeps the grabbed point under the pointer, and the clamp keeps dragThumb
        // inside the track.
        int top = std::clamp(y - grabOffset, trackTop, std::max(trackTop, trackBottom - height));
        dragThumb = {dragThumb.left, top, dragThumb.right, top + height};
        // The inverse of LayThumb, without rounding: top 45 in the example gives 25*400/200 = 50.
        // onChanged is sent only when pos changes.
        const int newPos = (top - trackTop) * range / std::max(1, trackBottom - trackTop + 1);
        Repaint();
        if (newPos != pos) {
            pos = newPos;
            Tell(onChanged, pos);
        }
    }
    // A repaint is needed when the state or any hover flag changed.
    return state != before || up != overUp || down != overDown || thumb != overThumb;
}

bool CVScrollBar::OnLButtonDown(UINT, int x, int y) {
    const int before = state;
    if (disabled != 0 || !rect.contains(x, y)) {
        return false;
    }
    state = 2;
    // Only a press on the thumb starts a drag; grabOffset is the distance from the thumb's top.
    if (thumbRect.contains(x, y)) {
        dragging = true;
        grabOffset = y - thumbRect.top;
        dragThumb = thumbRect;
    }
    // The arrows are checked before the thumb; a press in the track below the thumb falls through
    // to TrackBelow.
    Part part = TrackBelow;
    if (upArrowRect.contains(x, y)) {
        part = UpArrow;
    } else if (downArrowRect.contains(x, y)) {
        part = DownArrow;
    } else if (thumbRect.contains(x, y)) {
        part = Thumb;
    } else if (y < thumbRect.top) {
        part = TrackAbove;
    }
    pressedPart = part;
    Tell(onPressed);
    return state != before;
}

bool CVScrollBar::OnLButtonUp(UINT, int x, int y) {
    const int before = state;
    if (rect.contains(x, y)) {
        state = 1;
    } else {
        state = 0;
        // A release outside after a press that wasn't a drag sends no onClick.
        if (!dragging) {
            LayThumb();
            return state != before;
        }
    }
    dragging = false;
    Tell(onClick);
    // Snaps the thumb back to the layout for the pos reached during the drag.
    LayThumb();
    return state != before;
}

void CVScrollBar::Draw(QPainter& dc, Rect) {
    const float s = scale();
    FillRect(dc, rect, 0x00101010);
    const int width = scaled(frameWidth, s);
    const int height = scaled(frameHeight, s);
    DrawImage(dc, upArrow.get(), overUp ? frameWidth : 0, 0, frameWidth, frameHeight, rect.left,
              rect.top, width, height);
    DrawImage(dc, downArrow.get(), overDown ? frameWidth : 0, 0, frameWidth, frameHeight, rect.left,
              rect.bottom - height + scaled(1, s), width, height);
    // During a drag the free dragThumb is drawn instead of the laid-out thumb.
    const Rect thumb = dragging ? dragThumb : thumbRect;
    const int inset = scaled(1, s);
    // Inset by one scaled pixel on the left, top and right, leaving the outer fill as a border.
    const Rect inner{thumb.left + inset, thumb.top + inset, thumb.right - inset, thumb.bottom};
    FillRect(dc, thumb, overThumb ? 0x000066F5 : 0x001F1F1F);
    FillRect(dc, inner, overThumb ? 0x001F1F1F : 0x00323232);
}

} // namespace varlo
