/*
 * Looks up the RectTransform on the same object at each call and takes the screen rect from it,
 * caching nothing.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

platform::RectTransform* Graphic::RectTransform() const {
    return SceneObject().GetComponent<platform::RectTransform>();
}

Rect Graphic::ScreenRect() const {
    const platform::RectTransform* rt = RectTransform();
    return rt != nullptr ? rt->ScreenRect() : Rect{};
}

}  // namespace platform
