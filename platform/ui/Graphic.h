#pragma once
// The base of the UI elements a renderer draws (Image, Text): a colour and whether the
// element catches presses. It is drawn, and hit, in its object's RectTransform rectangle;
// the drawing order comes from UiSystem::CollectDrawList.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectTransform;

class Graphic : public Component {
public:
    Color color;
    // Whether a press on it reaches the button on it or above it (and blocks what is below).
    bool raycastTarget = true;

    // The RectTransform of its object (nullptr when the object has none).
    platform::RectTransform* RectTransform() const;
    // The rect on screen in pixels (empty without a RectTransform).
    Rect ScreenRect() const;
};

}  // namespace platform
