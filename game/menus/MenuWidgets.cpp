/*
 * Builds menu elements in layers: MakeRect creates and places an object, MakeFill stretches one
 * over its parent, and MakeButton adds an image, a button and a label child. MakeButton only
 * stores the action, so whoever handles the press or key has to call onActivate. SetSelected later
 * recolours the same image and label.
 */
#include "game/menus/MenuWidgets.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace menus {

platform::SceneObject& MakeRect(const std::string& name, platform::SceneObject& parent,
                                platform::Vector2 anchor, platform::Vector2 position,
                                platform::Vector2 size) {
    platform::SceneObject& o = platform::SceneObject::Create(name, parent.Scene());
    o.Transform().SetParent(&parent.Transform(), false);
    auto& rect = o.AddComponent<platform::RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

platform::SceneObject& MakeFill(const std::string& name, platform::SceneObject& parent) {
    platform::SceneObject& o = MakeRect(name, parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Anchors in opposite corners with a zero sizeDelta make the rect follow its parent's size.
    auto* rect = o.GetComponent<platform::RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    return o;
}

platform::Text& AddText(platform::SceneObject& object, const std::string& text, int fontSize) {
    auto& t = object.AddComponent<platform::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = LABEL;
    // Keeps the text out of hit tests, so a press on a label reaches the button behind it.
    t.raycastTarget = false;
    return t;
}

void MenuButton::SetSelected(bool selected) const {
    // Both refs are checked, so a MenuButton that was never filled is left alone.
    if (image) image->color = selected ? BUTTON_SELECTED : BUTTON;
    if (label) label->color = selected ? LABEL_ON_SELECTED : LABEL;
}

void MenuButton::SetLabel(const std::string& text) const {
    if (label) label->text = text;
}

MenuButton MakeButton(const std::string& name, platform::SceneObject& parent, platform::Vector2 position,
                      platform::Vector2 size, const std::string& label, std::function<void()> onActivate) {
    platform::SceneObject& o = MakeRect(name, parent, {0.5f, 0.5f}, position, size);
    MenuButton b;
    b.object = &o;
    auto& image = o.AddComponent<platform::Image>();
    image.color = BUTTON;
    b.image = &image;
    b.button = &o.AddComponent<platform::Button>();
    platform::SceneObject& text = MakeFill(name + "Label", o);
    // The font is 45 % of the height, cut to a whole number: a button 110 high gets 49.
    b.label = &AddText(text, label, static_cast<int>(size.y * 0.45f));
    b.onActivate = std::move(onActivate);
    return b;
}

}  // namespace menus
