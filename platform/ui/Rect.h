#pragma once
// An axis-aligned rectangle: the lower-left corner and the size. Screen rectangles are in
// pixels from the bottom-left corner of the screen, y up.
#include "platform/core/MathUtil.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so that a press on a shared edge reaches the top one of two rects.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    static Rect MinMax(Vector2 a, Vector2 b) {
        const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace platform
