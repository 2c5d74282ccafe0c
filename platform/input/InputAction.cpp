/*
 * Turns changes of bound controls into started, performed and canceled callbacks. OnControlChanged
 * is the centre: by action type it finds the control to report, moves _phase and _value, and then
 * calls Fire. OnEnabled puts the action at rest, Reset returns it there, and RunInitialStateCheck
 * feeds controls that are already held through the same path. State is written before each Fire
 * because a listener may disable or re-enable the map; the map's epoch, compared before and after
 * the raise, tells whether that happened.
 */
#include "platform/input/InputAction.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputActionMap.h"
#include "platform/input/InputPath.h"

namespace platform {

std::string_view ToString(InputActionType type) {
    switch (type) {
        case InputActionType::Value:
            return "Value";
        case InputActionType::Button:
            return "Button";
        case InputActionType::PassThrough:
            return "PassThrough";
    }
    return "Value";
}

// Compares against ToString, so the accepted names and the printed ones cannot drift apart. Case
// is ignored: "button" gives Button.
InputActionType ParseInputActionType(std::string_view text) {
    for (auto t : {InputActionType::Value, InputActionType::Button, InputActionType::PassThrough})
        if (inputpath::EqualsIgnoreCase(text, ToString(t))) return t;
    throw std::invalid_argument("Unknown input action type '" + std::string(text) + "'");
}

namespace {

const char* PhaseName(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Started:
            return "started";
        case InputActionPhase::Performed:
            return "performed";
        case InputActionPhase::Canceled:
            return "canceled";
        default:
            return "callback";
    }
}

// Without a control there is no kind to check, so the x component is returned as it is; before the
// first callback that is zero.
float ReadFloatChecked(const InputControl* control, Vector2 value, const InputAction& action) {
    if (control != nullptr && control->Kind() == InputControlKind::Vector2)
        throw std::invalid_argument("Cannot read a float from control '" + control->Path() + "' of action '" +
                                    action.Name() + "': it holds a Vector2");
    return value.x;
}

Vector2 ReadVector2Checked(const InputControl* control, Vector2 value, const InputAction& action) {
    if (control != nullptr && control->Kind() == InputControlKind::Button)
        throw std::invalid_argument("Cannot read a Vector2 from control '" + control->Path() +
                                    "' of action '" + action.Name() + "': it holds a button value");
    return value;
}

}  // namespace

template <>
float InputAction::CallbackContext::ReadValue<float>() const {
    return ReadFloatChecked(_control, _value, *_action);
}
template <>
Vector2 InputAction::CallbackContext::ReadValue<Vector2>() const {
    return ReadVector2Checked(_control, _value, *_action);
}
// A vector counts by its length, so a stick at (0, -1) reads as pressed although its x is 0. Other
// kinds are judged by x alone.
bool InputAction::CallbackContext::ReadValueAsButton() const {
    const float m =
        _control != nullptr && _control->Kind() == InputControlKind::Vector2 ? glm::length(_value) : _value.x;
    return m >= InputAction::pressPoint;
}

// The type check uses the control of the last callback, which Reset does not clear. An action last
// driven by a vector control therefore refuses a float read even while at rest.
template <>
float InputAction::ReadValue<float>() const {
    return ReadFloatChecked(_lastControl, _value, *this);
}
template <>
Vector2 InputAction::ReadValue<Vector2>() const {
    return ReadVector2Checked(_lastControl, _value, *this);
}

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type, std::string id,
                         std::string expectedControlType, bool initialStateCheck)
    : _map(&map),
      _name(std::move(name)),
      _type(type),
      _id(std::move(id)),
      _expectedControlType(std::move(expectedControlType)),
      _initialStateCheck(initialStateCheck) {}

bool InputAction::Enabled() const { return _map->Enabled(); }

InputActionPhase InputAction::Phase() const { return Enabled() ? _phase : InputActionPhase::Disabled; }

// Starts from rest without raising anything. The initial check is only armed here;
// RunInitialStateCheck does the work later.
void InputAction::OnEnabled() {
    _phase = InputActionPhase::Waiting;
    _value = Vector2(0.0f);
    _initialCheckPending = _initialStateCheck;
}

// The old phase is read first because the next lines wipe it, and the wipe comes before Fire so
// that a listener already sees the action at rest. A pass-through action stays in Performed after
// its first change, so it gets a cancel here as well.
void InputAction::Reset(bool notify) {
    const bool inProgress = _phase == InputActionPhase::Started || _phase == InputActionPhase::Performed;
    _phase = InputActionPhase::Waiting;
    _value = Vector2(0.0f);
    _initialCheckPending = false;
    if (inProgress && notify) Fire(InputActionPhase::Canceled, _lastControl, Vector2(0.0f));
}

bool InputAction::Fire(InputActionPhase phase, const InputControl* control, Vector2 value) {
    // Taken before the raise: if a listener disables or re-enables the map, the epoch differs
    // afterwards and the false result tells the caller to leave the phase alone.
    const auto epoch = _map->Epoch();
    _lastControl = control;
    CallbackContext ctx;
    ctx._action = this;
    ctx._control = control;
    ctx._phase = phase;
    ctx._value = value;
    ctx._time = Time::GameTimeAsDouble();
    const Notification<const CallbackContext&>& n = phase == InputActionPhase::Started     ? started
                                                    : phase == InputActionPhase::Performed ? performed
                                                                                           : canceled;
    // Exceptions stop here, so a throwing listener cannot cut short the phase changes that the
    // caller still has to make.
    try {
        n.Raise(ctx);
    } catch (const std::exception& e) {
        Log::Error("Input action '" + _name + "' " + PhaseName(phase) + " callback failed: " + e.what());
    } catch (...) {
        Log::Error("Input action '" + _name + "' " + PhaseName(phase) + " callback failed");
    }
    return _map->Epoch() == epoch;
}

const InputControl* InputAction::DrivingControl(const InputControl& changed, float& magnitude) const {
    const InputControl* best = nullptr;
    // Starts below zero so that a bound control at rest, with magnitude 0, can still be chosen. On
    // a tie the changed control wins: with two buttons both at 1, the one that just moved is
    // reported.
    magnitude = -1.0f;
    const auto& resolved = _map->_resolved;
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        const InputControl* c = resolved[i];
        // _resolved and _bindingActions run in parallel, one index per entry, and cover the whole
        // map; empty entries and those of other actions are passed over.
        if (c == nullptr || _map->_bindingActions[i] != this) continue;
        const float m = c->Magnitude();
        if (m > magnitude || (m == magnitude && c == &changed)) {
            best = c;
            magnitude = m;
        }
    }
    // With no resolved control for this action, the changed control stands in, so the result is
    // never null.
    if (best == nullptr) {
        best = &changed;
        magnitude = changed.Magnitude();
    }
    return best;
}

void InputAction::OnControlChanged(const InputControl& changed) {
    // A real change overtakes the initial check, which would otherwise report the same held
    // control again.
    _initialCheckPending = false;
    switch (_type) {
        case InputActionType::PassThrough:
            // Pass-through does not weigh controls against each other: the changed control is
            // reported with its own value, zero included.
            _phase = InputActionPhase::Performed;
            _value = changed.Value();
            Fire(InputActionPhase::Performed, &changed, _value);
            return;
        case InputActionType::Button: {
            float m = 0.0f;
            const InputControl* drv = DrivingControl(changed, m);
            // The gap between the two thresholds keeps a wavering control from flickering. From
            // rest, 0.4 does nothing and 0.6 starts and performs; falling back to 0.4 changes
            // nothing, as it is above 0.375, and 0.3 cancels.
            if (_phase == InputActionPhase::Waiting) {
                if (m < pressPoint) return;
                _phase = InputActionPhase::Started;
                _value = drv->Value();
                // If a listener switched the map off or on again, the phase has been set anew, and
                // going on would put a resting action into Performed.
                if (!Fire(InputActionPhase::Started, drv, _value)) return;
                _phase = InputActionPhase::Performed;
                Fire(InputActionPhase::Performed, drv, _value);
            } else if (m <= releasePoint) {
                _phase = InputActionPhase::Waiting;
                _value = Vector2(0.0f);
                Fire(InputActionPhase::Canceled, drv, _value);
            }
            return;
        }
        case InputActionType::Value: {
            float m = 0.0f;
            const InputControl* drv = DrivingControl(changed, m);
            if (m > 0.0f) {
                const Vector2 v = drv->Value();
                if (_phase == InputActionPhase::Waiting) {
                    _phase = InputActionPhase::Started;
                    _value = v;
                    if (!Fire(InputActionPhase::Started, drv, v)) return;
                    _phase = InputActionPhase::Performed;
                    Fire(InputActionPhase::Performed, drv, v);
                } else if (drv == &changed || v != _value) {
                    _phase = InputActionPhase::Performed;
                    _value = v;
                    Fire(InputActionPhase::Performed, drv, v);
                }
            } else if (_phase != InputActionPhase::Waiting) {
                _phase = InputActionPhase::Waiting;
                _value = Vector2(0.0f);
                Fire(InputActionPhase::Canceled, &changed, _value);
            }
            return;
        }
    }
}

void InputAction::RunInitialStateCheck() {
    if (!_initialCheckPending) return;
    // Cleared before any callback, so the check runs at most once per enabling.
    _initialCheckPending = false;
    const auto epoch = _map->Epoch();
    const auto& resolved = _map->_resolved;
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        const InputControl* c = resolved[i];
        // Delta controls carry movement, not a held position, and a control at rest has nothing to
        // report.
        if (c == nullptr || _map->_bindingActions[i] != this || c->IsDelta() || !c->IsActuated() ||
            !_map->FirstBindingFor(i))
            continue;
        OnControlChanged(*c);
        // One evaluation settles a Button or Value action; a pass-through reports each held control.
        if (_type != InputActionType::PassThrough || _map->Epoch() != epoch) return;
    }
}

}  // namespace platform
