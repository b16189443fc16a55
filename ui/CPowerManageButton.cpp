/*
 * A dial button split into triangular sectors, each running from a shared apex to two neighbouring
 * rim points. The constructor builds the sectors from design offsets, scaled and shifted to the
 * control's top-left. A left release inside a sector sets level to that sector's index plus one
 * and sends onClick. Draw stretches the image kept for the current level over the whole rect, and
 * drops the decoded images of every other level.
 */
#include "ui/CPowerManageButton.h"

#include "platform/Painting.h"
#include "ui/PowerDialGeometry.h"

namespace varlo {

namespace {
// The sign shows which side of the line a→b the point p lies on, zero meaning on the line; the
// products are widened to 64 bits so large coordinates can't overflow. Example: a=(0,0), b=(10,0),
// p=(5,3) gives 10*3 - 0*5 = 30.
int64_t cross(Point a, Point b, Point p) {
    return static_cast<int64_t>(b.x - a.x) * (p.y - a.y) -
           static_cast<int64_t>(b.y - a.y) * (p.x - a.x);
}

// A point is inside when the three edge tests never disagree in sign, which works for either
// winding order. A zero result counts as inside, so a point on an edge two sectors share matches
// both.
bool inTriangle(const std::array<Point, 3>& t, Point p) {
    const int64_t d1 = cross(t[0], t[1], p);
    const int64_t d2 = cross(t[1], t[2], p);
    const int64_t d3 = cross(t[2], t[0], p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}
} // namespace

CPowerManageButton::CPowerManageButton(Window* ownerWindow, int controlId, Rect controlRect,
                                       QString caption, UINT format, int isVisible, int isShown,
                                       int isDisabled)
    : CButtonBehaviour(ownerWindow, controlId, controlRect, std::move(caption), isVisible, isShown,
                       isDisabled),
      textFormat(format) {
    const float s = scale();
    // Maps a design offset to a screen point: scale it, then add the rect's left and top.
    auto at = [&](power_dial::Offset offset) {
        return Point{controlRect.left + scaled(offset.x, s), controlRect.top + scaled(offset.y, s)};
    };
    const Point apex = at(power_dial::kApex);
    // Sector k uses rim points k and k+1, so neighbouring sectors share an edge and kRim needs one
    // more entry than there are sectors.
    for (size_t k = 0; k < sectors.size(); ++k) {
        sectors[k] = {at(power_dial::kRim[k]), at(power_dial::kRim[k + 1]), apex};
    }
}

void CPowerManageButton::SetLevelImage(int imageLevel, const QString& path) {
    // Levels outside 1..10 are ignored, so slot 0 of levelImages is never filled here.
    if (imageLevel < 1 || imageLevel > 10) {
        return;
    }
    // Only the shown step is decoded, when drawn; the size comes from the file's header.
    LoadSkinWhenDrawn(levelImages[static_cast<size_t>(imageLevel)], path, imageWidth, imageHeight);
}

void CPowerManageButton::ReleaseImages() {
    for (LazyImage& image : levelImages) {
        image.reset();
    }
}

// The first match in index order wins, so a point on a shared edge goes to the lower sector.
int CPowerManageButton::SectorAt(int x, int y) const {
    for (size_t k = 0; k < sectors.size(); ++k) {
        if (inTriangle(sectors[k], {x, y})) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

bool CPowerManageButton::OnLButtonUp(UINT, int x, int y) {
    const int before = state;
    // A disabled dial ignores the release and asks for no repaint.
    if (disabled != 0) {
        return false;
    }
    // A release outside the rect only clears the hover/pressed state; the return tells the caller
    // whether a repaint is needed.
    if (!rect.contains(x, y)) {
        state = 0;
        return state != before;
    }
    const int sector = SectorAt(x, y);
    // Inside the rect but in no sector: level and state stay as they were.
    if (sector < 0) {
        return false;
    }
    // Example: sector 5 gives level 6, the default.
    level = sector + 1;
    state = 1;
    // The level is set first, so the onClick handler reads the new value.
    Tell(onClick);
    return true;
}

void CPowerManageButton::Draw(QPainter& dc, Rect) {
    if (level < 1 || level > 10) {
        return;
    }
    // One dial shows at a time: the others are decoded again when chosen (a fraction of a
    // millisecond), not held.
    const ImagePtr& image = levelImages[static_cast<size_t>(level)].get();
    for (size_t other = 0; other < levelImages.size(); ++other) {
        if (other != static_cast<size_t>(level)) {
            levelImages[other].Forget();
        }
    }
    // All levels share one imageWidth/imageHeight pair as the source size.
    DrawImage(dc, image.get(), 0, 0, imageWidth, imageHeight, rect.left, rect.top, rect.width(),
              rect.height());
}

} // namespace varlo
