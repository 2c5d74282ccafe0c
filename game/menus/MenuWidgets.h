#pragma once
// Building blocks of the menus, made in code from the engine's UI elements (RectTransform,
// Image, Text, Button) so that the game's renderer draws them like the authored views.
//
// A MenuButton is an object with a tinted Image (the press area), a Button and a centred
// Text child. Its look follows SetSelected: the keyboard's current item is drawn lighter.
// Nothing here fails; a missing parent makes a root object.
#include <functional>
#include <string>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace menus {

// Colours of the menus.
inline constexpr platform::Color DIM{0.0f, 0.0f, 0.0f, 0.65f};
inline constexpr platform::Color BUTTON{0.18f, 0.22f, 0.30f, 0.95f};
inline constexpr platform::Color BUTTON_SELECTED{0.95f, 0.75f, 0.20f, 1.0f};
inline constexpr platform::Color LABEL{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color LABEL_ON_SELECTED{0.08f, 0.08f, 0.10f, 1.0f};

// A child object with a RectTransform anchored at (anchorX, anchorY) of the parent, centred
// there, offset by `position` and `size` units large.
platform::SceneObject& MakeRect(const std::string& name, platform::SceneObject& parent,
                                platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size);
// A child that covers its whole parent.
platform::SceneObject& MakeFill(const std::string& name, platform::SceneObject& parent);
platform::Text& AddText(platform::SceneObject& object, const std::string& text, int fontSize);

struct MenuButton {
    platform::Ref<platform::SceneObject> object;
    platform::Ref<platform::Button> button;
    platform::Ref<platform::Image> image;
    platform::Ref<platform::Text> label;
    std::function<void()> onActivate;

    void SetSelected(bool selected) const;
    void SetLabel(const std::string& text) const;
};

MenuButton MakeButton(const std::string& name, platform::SceneObject& parent, platform::Vector2 position,
                      platform::Vector2 size, const std::string& label, std::function<void()> onActivate);

}  // namespace menus
