#pragma once
// An input action: a named thing the player does, fed by the controls its bindings name.
//
// Callbacks (`started`, `performed`, `canceled`) are raised on the main thread during the
// input update, except `canceled`, which is also raised at once when the action's map is
// disabled while the action is in progress. The type decides when they come:
//  - Button: `started` then `performed` when the most actuated bound control goes past the
//    press point (0.5); `canceled` when it falls back to the release point (0.375) or below.
//  - Value: `started` then `performed` when a bound control becomes actuated; `performed`
//    with every further change (every update with movement, for delta controls); `canceled`
//    when every bound control is back at rest. The value is the most actuated control's.
//  - PassThrough: `performed` on every change of any bound control, with that control's
//    value (a button gives 1 on press and 0 on release); no `started`.
// With `initialStateCheck`, an action whose map is enabled while a bound control is held
// (a button down, a position away from zero) acts on that held value at the next input
// update, unless an event reached it first. Delta controls are not held state.
//
// A listener that throws ends that one raise (the listeners after it miss that callback);
// the error is logged and the input update carries on.
#include <string>
#include <string_view>

#include "platform/core/MathUtil.h"
#include "platform/core/Notification.h"
#include "platform/input/InputControl.h"

namespace platform {

class InputActionMap;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// "Value", "Button", "PassThrough"; the parse throws std::invalid_argument for other text.
std::string_view ToString(InputActionType type);
InputActionType ParseInputActionType(std::string_view text);

class InputAction {
public:
    // What a callback receives: the action, the phase, the control that caused it and its
    // value at that moment.
    class CallbackContext {
    public:
        InputAction& Action() const { return *_action; }
        InputActionPhase Phase() const { return _phase; }
        // The control that caused the callback; nullptr for a cancel without one.
        const InputControl* Control() const { return _control; }
        bool Started() const { return _phase == InputActionPhase::Started; }
        bool Performed() const { return _phase == InputActionPhase::Performed; }
        bool Canceled() const { return _phase == InputActionPhase::Canceled; }
        // Game time of the input update that raised the callback.
        double Time() const { return _time; }

        // The value as float (button controls) or Vector2 (vector controls). Reading a
        // float from a vector control or a Vector2 from a button control throws
        // std::invalid_argument. A cancel reads as zero.
        template <class T>
        T ReadValue() const;
        bool ReadValueAsButton() const;

    private:
        friend class InputAction;
        InputAction* _action = nullptr;
        const InputControl* _control = nullptr;
        InputActionPhase _phase = InputActionPhase::Waiting;
        Vector2 _value{0.0f, 0.0f};
        double _time = 0.0;
    };

    static constexpr float pressPoint = 0.5f;
    static constexpr float releasePoint = 0.375f;

    InputAction(InputActionMap& map, std::string name, InputActionType type, std::string id,
                std::string expectedControlType, bool initialStateCheck);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& Name() const { return _name; }
    const std::string& Id() const { return _id; }
    InputActionType Type() const { return _type; }
    const std::string& ExpectedControlType() const { return _expectedControlType; }
    bool InitialStateCheck() const { return _initialStateCheck; }
    std::string processors;
    std::string interactions;

    InputActionMap& ActionMap() const { return *_map; }
    bool Enabled() const;
    // Disabled while the map is off; Waiting, Started or Performed while it is on.
    InputActionPhase Phase() const;
    // The control that drove the last callback; nullptr before the first one.
    const InputControl* ActiveControl() const { return _lastControl; }
    // The action's current value (zero while at rest), with the same typing as the context.
    template <class T>
    T ReadValue() const;

    Notification<const CallbackContext&> started;
    Notification<const CallbackContext&> performed;
    Notification<const CallbackContext&> canceled;

private:
    friend class InputActionMap;
    // A bound control changed (or, for the initial state check, is held).
    void OnControlChanged(const InputControl& changed);
    void OnEnabled();
    // Back to rest; raises `canceled` when the action was in progress and `notify` is set.
    void Reset(bool notify);
    void RunInitialStateCheck();
    // Raises one callback; false when the action was disabled or re-enabled meanwhile.
    bool Fire(InputActionPhase phase, const InputControl* control, Vector2 value);
    // The most actuated bound control (the changed one on ties) and its magnitude.
    const InputControl* DrivingControl(const InputControl& changed, float& magnitude) const;

    InputActionMap* _map;
    std::string _name;
    InputActionType _type;
    std::string _id;
    std::string _expectedControlType;
    bool _initialStateCheck;
    InputActionPhase _phase = InputActionPhase::Waiting;
    bool _initialCheckPending = false;
    const InputControl* _lastControl = nullptr;
    Vector2 _value{0.0f, 0.0f};
};

template <>
float InputAction::CallbackContext::ReadValue<float>() const;
template <>
Vector2 InputAction::CallbackContext::ReadValue<Vector2>() const;
template <>
float InputAction::ReadValue<float>() const;
template <>
Vector2 InputAction::ReadValue<Vector2>() const;

}  // namespace platform
