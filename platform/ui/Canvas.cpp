/*
 * Works out the canvas's scale and size afresh from the screen on each call, so a resize shows at
 * the next one, and keeps the canvas listed with UiSystem while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/UiSystem.h"

GROWER_REGISTER_TYPE_AS(platform::Canvas, "Canvas")

namespace platform {

void Canvas::Reflect(Fields<Canvas>& f) {
    f.Field("scaleMode", &Canvas::scaleMode);
    f.Field("referenceResolution", &Canvas::referenceResolution);
    f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Field("scaleFactor", &Canvas::scaleFactor);
    f.Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::Scale() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // A zero or negative ratio has no finite logarithm, and size() divides by this result, so
    // unusable sizes stop here.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0.0f || h <= 0.0f) return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    // Blending the logarithms blends the ratios geometrically: a 2160x1920 screen against
    // 1080x1920 gives logs 1 and 0, so a match of 0.5 scales by 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

Vector2 Canvas::size() const {
    const float s = Scale();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

bool Canvas::IsRootCanvas() const {
    for (platform::Transform* t = Transform().Parent(); t != nullptr; t = t->Parent())
        if (t->SceneObject().GetComponent<Canvas>() != nullptr) return false;
    return true;
}

void Canvas::OnEnable() { Engine::Current().Service<UiSystem>().AddCanvas(*this); }
void Canvas::OnDisable() {
    // With no UiSystem there is no list to leave.
    if (auto* ui = Engine::Current().FindService<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace platform
