/*
 * Computes a rect's size and screen position by recursion up the parent rects, ending at a Canvas
 * or at the plain screen. Size gives the extent, Rect places it about the pivot, and ToScreen maps
 * such local points to pixels. Nothing is stored between calls, so edits show at once and deep
 * nesting costs more.
 */
#include "platform/ui/RectTransform.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"

GROWER_REGISTER_TYPE_AS(platform::RectTransform, "RectTransform")

namespace platform {

void RectTransform::Reflect(Fields<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin);
    f.Field("anchorMax", &RectTransform::anchorMax);
    f.Field("pivot", &RectTransform::pivot);
    f.Field("anchoredPosition", &RectTransform::anchoredPosition);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
Vector2 ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }
}  // namespace

RectTransform* RectTransform::ParentRect() const {
    for (platform::Transform* t = Transform().Parent(); t != nullptr; t = t->Parent())
        if (auto* r = t->SceneObject().GetComponent<RectTransform>()) return r;
    return nullptr;
}

Vector2 RectTransform::Size() const {
    if (const Canvas* canvas = SceneObject().GetComponent<Canvas>()) return canvas->size();
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent != nullptr ? parent->Size() : ScreenSize();
    // Parent 1000 wide, anchors 0 and 1, sizeDelta -40: 960 wide.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

platform::Rect RectTransform::Rect() const {
    const Vector2 size = Size();
    const Vector2 min = -pivot * size;
    return {min.x, min.y, size.x, size.y};
}

RectTransform::Mapping RectTransform::ToScreen() const {
    if (const Canvas* canvas = SceneObject().GetComponent<Canvas>()) {
        // The canvas rect covers the screen: its lower-left corner sits at pixel (0, 0).
        const float s = canvas->Scale();
        // The offset is the pivot's pixel: scale 2, pivot 0.5 and width 540 put it at 540, so the
        // left edge, -270 locally, lands on 0.
        return {s * pivot * canvas->size(), Vector2(s, s)};
    }
    Mapping parentMap;
    platform::Rect parentRect{0.0f, 0.0f, ScreenSize().x, ScreenSize().y};
    if (const RectTransform* parent = ParentRect()) {
        parentMap = parent->ToScreen();
        parentRect = parent->Rect();
    }
    // Measured from the parent's pivot, as parentMap expects: min -500, width 1000, anchors 0 to 1
    // and pivot 0.25 give -250.
    const Vector2 anchorPoint =
        parentRect.Min() + (anchorMin + (anchorMax - anchorMin) * pivot) * parentRect.size();
    const Vector2 localPosition = anchorPoint + anchoredPosition;
    const Vector3 s = Transform().LocalScale();
    // This object's own scale stays out of the offset, so scaling leaves the pivot in place.
    return {parentMap.offset + parentMap.scale * localPosition, parentMap.scale * Vector2(s.x, s.y)};
}

platform::Rect RectTransform::ScreenRect() const {
    const Mapping m = ToScreen();
    const platform::Rect local = Rect();
    // A negative scale swaps the corners; MinMax reorders them, as Contains needs a non-negative
    // size.
    return platform::Rect::MinMax(m.offset + m.scale * local.Min(), m.offset + m.scale * local.Max());
}

Vector2 RectTransform::ScreenScale() const { return ToScreen().scale; }

}  // namespace platform
