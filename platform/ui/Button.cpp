#include "platform/ui/Button.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"

GROWER_REGISTER_TYPE_AS(platform::Button, "Button")

namespace platform {

void Button::Reflect(Fields<Button>& f) {
    f.Field("interactable", &Button::interactable);
    f.Field("onClick", &Button::onClick);
}

bool Button::Click() {
    if (!IsLive() || !interactable) return false;
    // Announced first: onClick often hides the button's view, or reloads the scene.
    anyClicked.Raise(*this);
    onClick.Invoke(sceneObject().name);
    return true;
}

}  // namespace platform
