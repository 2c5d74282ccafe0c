#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

GROWER_REGISTER_TYPE_AS(platform::Button, "Button")

namespace platform {

void Button::Reflect(Fields<Button>& f) {
    f.Field("interactable", &Button::interactable);
    f.Field("onClick", &Button::onClick);
    f.Field("highlightedTint", &Button::highlightedTint);
    f.Field("pressedTint", &Button::pressedTint);
}

void Button::OnEnable() {
    if (const Image* image = SceneObject().GetComponent<Image>()) {
        _authored = image->color;
        _haveAuthored = true;
    }
    _state = ButtonState::Normal;
}

// Only a tint of ours is undone: a colour set by code while the button looked normal stays.
void Button::OnDisable() {
    if (_state != ButtonState::Normal) Tint(ButtonState::Normal);
}

// Late, after the frame's input: the look follows this frame's pointer.
void Button::OnLateFrame() {
    const ButtonState s =
        interactable && Engine::HasCurrent() ? UiSystem::Current().StateOf(*this) : ButtonState::Normal;
    if (s != _state) Tint(s);
}

void Button::Tint(ButtonState state) {
    _state = state;
    Image* image = SceneObject().GetComponent<Image>();
    if (image == nullptr || !_haveAuthored) return;
    const Color t = state == ButtonState::Pressed       ? pressedTint
                    : state == ButtonState::Highlighted ? highlightedTint
                                                        : Color{1.0f, 1.0f, 1.0f, 1.0f};
    image->color = {std::min(1.0f, _authored.r * t.r), std::min(1.0f, _authored.g * t.g),
                    std::min(1.0f, _authored.b * t.b), std::min(1.0f, _authored.a * t.a)};
}

bool Button::Click() {
    if (!IsLive() || !interactable) return false;
    // Announced first: onClick often hides the button's view, or reloads the scene.
    anyClicked.Raise(*this);
    onClick.Invoke(SceneObject().name);
    return true;
}

}  // namespace platform
