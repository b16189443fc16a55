/*
 * A horizontal slider whose thumb snaps to stopCount fixed x positions, a vertical fill bar, and a
 * display-only bar. For the horizontal slider, LayStops places the stops from the rect and margins
 * and SetPosition moves thumbRect onto a stop. A press starts a drag only on the thumb; moves
 * while dragging snap the value and send onChanged; a release inside snaps to the nearest stop and
 * sends onClick. The vertical bar maps y to a value that grows upwards and draws a fill from the
 * bottom in proportion to value+1.
 */
#include "ui/CSliderControl.h"

#include <algorithm>

#include "platform/Painting.h"

namespace varlo {

CSliderControl::CSliderControl(Window* ownerWindow, int controlId, Rect controlRect, int stops_,
                               int left, int right, QString caption, int isVisible, int isShown,
                               int isDisabled)
    : CControlBase(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                   isDisabled),
      leftMargin(left), rightMargin(right), stopCount(std::max(stops_, 2)),
      trackLength(controlRect.width() - left - right) {
    // The stops must exist before SetPosition indexes them.
    LayStops();
    SetPosition(0);
}

void CSliderControl::LayStops() {
    trackLength = rect.width() - leftMargin - rightMargin;
    stops.resize(static_cast<size_t>(stopCount));
    // The end stops sit exactly at the margins and the inner ones are spaced by integer division.
    // Example: left 0, width 120, margins 10/10, 5 stops give 10, 35, 60, 85, 110.
    stops.front() = rect.left + leftMargin;
    stops.back() = rect.right - rightMargin;
    for (int i = 1; i < stopCount - 1; ++i) {
        stops[static_cast<size_t>(i)] = i * trackLength / (stopCount - 1) + rect.left + leftMargin;
    }
}

void CSliderControl::SetRect(int left, int top, int right, int bottom) {
    // An unchanged rect keeps the current layout.
    if (Rect{left, top, right, bottom} == rect) {
        return;
    }
    // A slider that moves with its section takes its stops along.
    CControlBase::SetRect(left, top, right, bottom);
    LayStops();
    // The same index is applied again, so the thumb follows the moved stops.
    SetPosition(position);
}

void CSliderControl::SetThumbImage(const QString& path) {
    thumbImage = LoadImageFile(SkinPath(path));
    if (!thumbImage->isNull()) {
        imageWidth = DesignSize(*thumbImage).width();
        imageHeight = DesignSize(*thumbImage).height();
    }
}

// Steps past each midpoint between neighbouring stops, and a tie goes to the higher stop. With the
// stops above, x=47 passes 22 and 47 but not 72, so the result is 2; any x before the first
// midpoint gives 0.
int CSliderControl::NearestStop(int x) const {
    int i = 0;
    while (i + 1 < stopCount &&
           x >= (stops[static_cast<size_t>(i + 1)] + stops[static_cast<size_t>(i)]) / 2) {
        ++i;
    }
    return i;
}

void CSliderControl::SetPosition(int index) {
    // Clamped so an index out of range can't read past stops.
    position = std::clamp(index, 0, stopCount - 1);
    const int at = stops[static_cast<size_t>(position)];
    // The thumb spans from leftMargin before the stop to rightMargin after it; this is the area
    // where a press starts a drag.
    thumbRect = {at - leftMargin, rect.top, at + rightMargin, rect.bottom};
}

void CSliderControl::MoveTo(int x) {
    // Sets value and position but leaves thumbRect where it was; Draw uses the free thumbX while
    // dragging.
    x = std::clamp(x, rect.left, rect.right);
    thumbX = x - leftMargin;
    value = NearestStop(x);
    position = value;
    Repaint();
    Tell(onChanged, value);
}

bool CSliderControl::DragTo(int x) {
    // False means no drag is in progress. While dragging but neither hovered nor pressed, the move
    // is taken but nothing moves.
    if (!dragging) {
        return false;
    }
    if (state != 1 && state != 2) {
        return true;
    }
    x = std::clamp(x, rect.left, rect.right);
    thumbX = x - leftMargin;
    value = NearestStop(x);
    SetPosition(value);
    Repaint();
    Tell(onChanged, value);
    return true;
}

bool CSliderControl::OnMouseMove(UINT, int x, int y) {
    const int before = state;
    TrackHover(state, x, y);
    // Losing hover ends any drag, so coming back doesn't resume it.
    if (state == 0) {
        dragging = false;
    }
    if (dragging && (state == 1 || state == 2)) {
        MoveTo(x);
    }
    return state != before;
}

bool CSliderControl::OnLButtonDown(UINT, int x, int y) {
    const int before = state;
    // A press on the track marks the slider pressed without dragging; the thumb then jumps when
    // the button is released.
    if (disabled == 0 && rect.contains(x, y)) {
        state = 2;
        dragging = thumbRect.contains(x, y);
        thumbX = x - leftMargin;
        Tell(onPressed);
    }
    return state != before;
}

bool CSliderControl::OnLButtonUp(UINT, int x, int y) {
    const int before = state;
    if (disabled != 0) {
        return false;
    }
    // A release inside snaps to the stop nearest the release point, even after a drag that ended
    // elsewhere.
    if (rect.contains(x, y)) {
        state = 1;
        thumbX = x - leftMargin;
        value = NearestStop(x);
        SetPosition(value);
        Tell(onClick);
    } else {
        state = 0;
    }
    // Every enabled release ends the drag.
    dragging = false;
    return state != before;
}

void CSliderControl::Draw(QPainter& dc, Rect) {
    const int width = scaled(imageWidth, scale());
    const int height = scaled(imageHeight, scale());
    // When not dragging, the thumb is drawn at thumbRect.left; while dragging, at thumbX kept
    // inside the rect, and never left of rect.left even when the image is wider than the rect.
    int x = stops[static_cast<size_t>(position)] - leftMargin;
    if (dragging) {
        thumbX = std::clamp(thumbX, rect.left, std::max(rect.left, rect.right - width));
        x = thumbX;
    }
    DrawImage(dc, thumbImage.get(), 0, 0, imageWidth, imageHeight, x, rect.top, width, height);
}

CVerticalSliderControl::CVerticalSliderControl(Window* ownerWindow, int controlId, Rect controlRect,
                                               int count, int top, int bottom, QString caption,
                                               int isVisible, int isShown, int isDisabled)
    : CControlBase(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                   isDisabled),
      valueCount(std::max(count, 1)), topMargin(top), bottomMargin(bottom) {}

void CVerticalSliderControl::SetFillImage(const QString& path) {
    fillImage = LoadImageFile(SkinPath(path));
    if (!fillImage->isNull()) {
        imageWidth = DesignSize(*fillImage).width();
        imageHeight = DesignSize(*fillImage).height();
    }
}

void CVerticalSliderControl::SetBarImage(const QString& path) {
    barImage = LoadImageFile(SkinPath(path));
}

int CVerticalSliderControl::ValueAt(int y) const {
    const int height = rect.height();
    // An empty rect or a non-positive count (SetValueCount doesn't clamp) gives 0.
    if (height <= 0 || valueCount <= 0) {
        return 0;
    }
    y = std::clamp(y, rect.top, rect.bottom);
    // Example with top 0, bottom 100, count 10: y=100 gives 0, y=95 gives 4*10/100 = 0, y=89 gives
    // 1, y=0 gives 99*10/100 = 9. Subtracting one above the bottom keeps the result at most
    // count-1.
    return (rect.bottom - y - (y != rect.bottom ? 1 : 0)) * valueCount / height;
}

bool CVerticalSliderControl::OnLButtonDown(UINT, int x, int y) {
    const int before = state;
    if (disabled == 0 && rect.contains(x, y)) {
        state = 2;
        // Unlike the horizontal slider, a press anywhere starts a drag and sets the value at once,
        // though only onPressed is sent.
        dragging = true;
        value = ValueAt(y);
        Tell(onPressed);
    }
    return state != before;
}

bool CVerticalSliderControl::OnMouseMove(UINT, int x, int y) {
    const int before = state;
    TrackHover(state, x, y);
    if (state == 0) {
        dragging = false;
    }
    if (dragging && (state == 1 || state == 2)) {
        value = ValueAt(y);
        Repaint();
        Tell(onChanged, value);
    }
    return state != before;
}

bool CVerticalSliderControl::OnLButtonUp(UINT, int x, int y) {
    // Cleared before ReleaseInside, so the drag ends whatever that returns.
    dragging = false;
    return ReleaseInside(state, x, y);
}

void CVerticalSliderControl::Draw(QPainter& dc, Rect) {
    const float s = scale();
    // Without a bar image, the fill image's design size is used.
    const int barHeight =
        barImage && !barImage->isNull() ? DesignSize(*barImage).height() : imageHeight;
    const int barWidth =
        barImage && !barImage->isNull() ? DesignSize(*barImage).width() : imageWidth;
    DrawImage(dc, barImage.get(), 0, 0, barWidth, barHeight, rect.left, rect.top,
              scaled(barWidth, s), scaled(barHeight, s));
    // The fill covers value+1 steps, so value 0 still shows one step and valueCount-1 fills the
    // rect. Example: height 100, count 10, value 4 gives 50.
    const int d = valueCount > 0 ? rect.height() * (value + 1) / valueCount : 0;
    int y = rect.bottom - d;
    // Above scale 1 an odd fill height is made even by raising the top one pixel.
    if (s > 1 && (rect.bottom - y) % 2 != 0) {
        y -= 1;
    }
    // The source is cut from the top, so the bottom part of the fill image is shown unsqueezed.
    // Example: imageHeight 100, s=1, fill 50 gives sourceTop 50.
    const int sourceTop = imageHeight - static_cast<int>((rect.bottom - y) / s);
    DrawImage(dc, fillImage.get(), 0, sourceTop, imageWidth, imageHeight - sourceTop, rect.left, y,
              scaled(imageWidth, s), scaled(imageHeight - sourceTop, s));
}

bool CDPIValueShowControl::OnMouseMove(UINT, int x, int y) {
    // A value display is not dragged: it keeps the standard hover look only.
    const int before = state;
    TrackHover(state, x, y);
    return state != before;
}

bool CDPIValueShowControl::OnLButtonDown(UINT, int x, int y) {
    const int before = state;
    // A press only marks the control pressed and notifies; the value and dragging stay as they
    // are.
    if (disabled == 0 && rect.contains(x, y)) {
        state = 2;
        Tell(onPressed);
    }
    return state != before;
}

} // namespace varlo
