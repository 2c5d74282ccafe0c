#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
//  - anchorMin / anchorMax: corners of the anchor area, as fractions of the parent's rect;
//  - pivot: the point of this rect (as fractions of its size) that anchoredPosition places
//    and scale grows from;
//  - anchoredPosition: the pivot's offset from the anchor point (the anchor area's point at
//    the pivot fractions), in the parent's units;
//  - sizeDelta: this rect's size minus the anchor area's size (the plain size when both
//    anchors are equal);
//  - scale: the object's Transform local scale (x and y), about the pivot; it also scales
//    the children.
// The parent is the nearest ancestor object with a RectTransform; an object that holds a
// Canvas is the root and takes the canvas's rectangle (anchors and position ignored). Without
// either, the parent is the screen in pixels. The Transform's position plays no part.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/Rect.h"

namespace platform {

template <class T>
class Fields;

class RectTransform final : public Component {
public:
    static void Reflect(Fields<RectTransform>& f);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The rect in its own units, relative to the pivot (min = -pivot * size).
    platform::Rect Rect() const;
    // The rect on screen in pixels.
    platform::Rect ScreenRect() const;
    // Pixels per unit of this rect along x and y (canvas scale times every scale above).
    Vector2 ScreenScale() const;

    // The parent rect transform, or nullptr at a root.
    RectTransform* ParentRect() const;

private:
    // screen = offset + scale * local point.
    struct Mapping {
        Vector2 offset{0.0f, 0.0f};
        Vector2 scale{1.0f, 1.0f};
    };
    Mapping ToScreen() const;
    Vector2 Size() const;
};

}  // namespace platform
