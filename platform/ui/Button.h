#pragma once
// A button: a press and a release of the mouse or the touch inside its rect (see UiSystem)
// click it, which runs its onClick. The press reaches the button on the topmost element under
// the pointer that catches presses, or on one of that element's parents; a button with no
// Graphic of its own catches presses in its own rect. Every click is also raised on the
// static anyClicked, for whoever reacts to all buttons alike.
#include "platform/core/Component.h"
#include "platform/ui/ClickEvent.h"

namespace platform {

template <class T>
class Fields;
class RectTransform;

class Button final : public Component {
public:
    static void Reflect(Fields<Button>& f);

    bool interactable = true;
    ClickEvent onClick;
    // Raised for every click of any button, just before its onClick (the game's click sound).
    static inline Notification<Button&> anyClicked;

    // Clicks it as the pointer would; false (and nothing runs) unless it is live and
    // interactable.
    bool Click();
};

}  // namespace platform
