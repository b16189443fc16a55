#pragma once

#include "ui/CControlBase.h"

namespace varlo {

// A vertical scroll bar: arrows (three-frame strips), a track and a thumb sized by page/range.
class CVScrollBar : public CControlBase {
public:
    CVScrollBar(Window* owner, int id, Rect rect, QString text, int visible, int shown,
                int disabled);

    void Draw(QPainter& dc, Rect update) override;
    bool OnMouseMove(UINT flags, int x, int y) override;
    bool OnLButtonDown(UINT flags, int x, int y) override;
    bool OnLButtonUp(UINT flags, int x, int y) override;
    void ReleaseImages() override {
        upArrow.reset();
        downArrow.reset();
    }

    // Loads both arrow strips (embedded PNGs 188 and 187) and lays out the parts.
    void LoadArrowImages();
    void SetScrollInfo(int pos, int page, int range);

    enum Part : int { Thumb = 0, UpArrow = 6, DownArrow = 7, TrackAbove = 8, TrackBelow = 9 };
    // The part the last press was on (what onPressed is about).
    Part pressedPart = Thumb;

    ImagePtr upArrow;
    ImagePtr downArrow;
    int frameWidth = 0;
    int frameHeight = 0;
    int state = 0;
    bool overUp = false;
    bool overDown = false;
    bool overThumb = false;
    Rect upArrowRect;
    Rect downArrowRect;
    int trackTop = 0;
    int trackBottom = 0;
    Rect thumbRect;
    Rect dragThumb;
    int pos = 0;
    int page = 1;
    int range = 1;
    int grabOffset = 0;
    bool dragging = false;

private:
    void LayThumb();
};

} // namespace varlo
