#pragma once

#include <vector>

#include "ui/CControlBase.h"

namespace varlo {

// A horizontal slider with a fixed number of stops; the track is a separate static image.
class CSliderControl : public CControlBase {
public:
    CSliderControl(Window* owner, int id, Rect rect, int stopCount, int leftMargin, int rightMargin,
                   QString text, int visible, int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    void ReleaseImages() override { thumbImage.reset(); }

    void SetRect(int left, int top, int right, int bottom) override;
    void SetThumbImage(const QString& path);
    void SetPosition(int index);
    // The drag step a dialog calls on every move with the left button held.
    bool DragTo(int x);
    int NearestStop(int x) const;

    ImagePtr thumbImage;
    int imageWidth = 0;
    int imageHeight = 0;
    int state = 0;
    int thumbX = 0;
    int leftMargin;
    int rightMargin;
    int stopCount;
    int position = 0;
    int value = 0;
    int trackLength;
    std::vector<int> stops;
    bool dragging = false;
    Rect thumbRect;

private:
    void MoveTo(int x);
    void LayStops();
};

// The DPI page's vertical bar: a value 0..valueCount-1 growing upwards, drawn as a fill.
class CVerticalSliderControl : public CControlBase {
public:
    CVerticalSliderControl(Window* owner, int id, Rect rect, int valueCount, int topMargin,
                           int bottomMargin, QString text, int visible, int shown, int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    void ReleaseImages() override {
        fillImage.reset();
        barImage.reset();
    }

    void SetFillImage(const QString& path);
    void SetBarImage(const QString& path);
    void SetValueCount(int count) { valueCount = count; }
    int ValueAt(int y) const;

    ImagePtr fillImage;
    ImagePtr barImage;
    int imageWidth = 0;
    int imageHeight = 0;
    int state = 0;
    int valueCount;
    int value = 0;
    int topMargin;
    int bottomMargin;
    bool dragging = false;
};

// The same bar as the value display of a DPI level: a click opens the value dialog.
class CDPIValueShowControl : public CVerticalSliderControl {
public:
    using CVerticalSliderControl::CVerticalSliderControl;
    bool OnMouseMove(UINT flags, int x, int y) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
};

} // namespace varlo
