// The small vocabulary the windows are drawn in: points, rectangles with exclusive right and
// bottom edges, colours with red in the lowest byte, and text format flags.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/Colour.h"

namespace varlo {

using UINT = uint32_t;
using COLORREF = Colour;

constexpr COLORREF RGBColor(uint8_t red, uint8_t green, uint8_t blue) {
    return rgb(red, green, blue);
}

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool contains(Point p) const { return contains(p.x, p.y); }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool intersects(const Rect& other) const {
        return std::max(left, other.left) < std::min(right, other.right) &&
               std::max(top, other.top) < std::min(bottom, other.bottom);
    }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

// Design units times the layout scale, truncated toward zero.
inline int scaled(double value, float scale) {
    return static_cast<int>(value * scale);
}
inline Rect scaledRect(int left, int top, int right, int bottom, float scale) {
    return {scaled(left, scale), scaled(top, scale), scaled(right, scale), scaled(bottom, scale)};
}

// Button flags of pointer events.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;

// Text format flags, as the drawing helpers take them.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

} // namespace varlo
