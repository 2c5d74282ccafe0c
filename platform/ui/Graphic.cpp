#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return sceneObject().GetComponent<RectTransform>(); }

Rect Graphic::ScreenRect() const {
    const RectTransform* rt = rectTransform();
    return rt != nullptr ? rt->ScreenRect() : Rect{};
}

}  // namespace platform
