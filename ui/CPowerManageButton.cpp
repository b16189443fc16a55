#include "ui/CPowerManageButton.h"

#include "platform/Painting.h"

namespace varlo {

namespace {
constexpr Point kRim[8][2] = {{{3, 71}, {7, 51}},     {{7, 51}, {17, 32}},   {{17, 32}, {40, 13}},
                              {{40, 13}, {70, 5}},    {{70, 5}, {100, 14}},  {{100, 14}, {121, 31}},
                              {{121, 31}, {131, 51}}, {{131, 51}, {134, 71}}};

int64_t cross(Point a, Point b, Point p) {
    return static_cast<int64_t>(b.x - a.x) * (p.y - a.y) -
           static_cast<int64_t>(b.y - a.y) * (p.x - a.x);
}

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
    auto at = [&](int dx, int dy) {
        return Point{controlRect.left + scaled(dx, s), controlRect.top + scaled(dy, s)};
    };
    const Point apex = at(70, 71);
    sectors[0] = sectors[1] = {Point{controlRect.left, controlRect.top},
                               Point{controlRect.left + 1, controlRect.top + 1}, apex};
    for (int k = 2; k < 10; ++k) {
        sectors[static_cast<size_t>(k)] = {at(kRim[k - 2][0].x, kRim[k - 2][0].y),
                                           at(kRim[k - 2][1].x, kRim[k - 2][1].y), apex};
    }
}

void CPowerManageButton::SetLevelImage(int imageLevel, const QString& path) {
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

int CPowerManageButton::SectorAt(int x, int y) const {
    for (int k = 2; k < 10; ++k) {
        if (inTriangle(sectors[static_cast<size_t>(k)], {x, y})) {
            return k;
        }
    }
    return -1;
}

bool CPowerManageButton::OnLButtonUp(UINT, int x, int y) {
    const int before = state;
    if (disabled != 0) {
        return false;
    }
    if (!rect.contains(x, y)) {
        state = 0;
        return state != before;
    }
    const int sector = SectorAt(x, y);
    if (sector < 0) {
        return false;
    }
    level = sector + 1;
    state = 1;
    Notify(NOTIFY_CLICKED);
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
    DrawImage(dc, image.get(), 0, 0, imageWidth, imageHeight, rect.left, rect.top, rect.width(),
              rect.height());
}

} // namespace varlo
