#pragma once
// A button: a press and a release of the mouse or the touch inside its rect (see UiSystem)
// click it, which runs its onClick. The press reaches the button on the topmost element under
// the pointer that catches presses, or on one of that element's parents; a button with no
// Graphic of its own catches presses in its own rect. Every click is also raised on the
// static anyClicked, for whoever reacts to all buttons alike.
//
// Looks: while the pointer is over it (the mouse, or a finger that is down) the button's own
// Image shows its authored colour times `highlightedTint`, and while a press that started on
// it is held over it, times `pressedTint`; otherwise the authored colour. The state comes
// from UiSystem::StateOf each frame.
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/ClickEvent.h"

namespace platform {

template <class T>
class Fields;
class RectTransform;

enum class ButtonState { Normal, Highlighted, Pressed };

class Button final : public Component {
public:
    static void Reflect(Fields<Button>& f);

    bool interactable = true;
    ClickEvent onClick;
    // Raised for every click of any button, just before its onClick (the game's click sound).
    static inline Notification<Button&> anyClicked;

    Color highlightedTint{1.15f, 1.15f, 1.15f, 1.0f};
    Color pressedTint{0.72f, 0.72f, 0.72f, 1.0f};

    ButtonState State() const { return _state; }

    // Clicks it as the pointer would; false (and nothing runs) unless it is live and
    // interactable.
    bool Click();

    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    void Tint(ButtonState state);

    ButtonState _state = ButtonState::Normal;
    Color _authored{1.0f, 1.0f, 1.0f, 1.0f};
    bool _haveAuthored = false;
};

}  // namespace platform
