/*
 * Links a map's bindings to its actions and controls, and passes control changes along those links
 * while the map is enabled. Adding an action or binding relinks bindings to actions; enabling
 * resolves their paths to controls, after which OnControlChanged finds the actions to call. A
 * non-null _system is what enabled means. Listeners can switch the map in the middle of a loop, so
 * Disable and the two dispatch loops compare _epoch with the value they started from and stop when
 * it differs.
 */
#include "platform/input/InputActionMap.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputPath.h"
#include "platform/input/InputSystem.h"

namespace platform {

InputActionMap::InputActionMap(std::string name, std::string id, InputActionAsset* asset)
    : _name(std::move(name)), _id(std::move(id)), _asset(asset) {}

InputActionMap::~InputActionMap() {
    // Unlike Disable, this does not reset the actions.
    if (_system != nullptr) _system->Unregister(*this);
    _system = nullptr;
}

void InputActionMap::RequireDisabled(const char* what) const {
    if (Enabled())
        throw std::invalid_argument(std::string("Cannot ") + what + " while action map '" + _name +
                                    "' is enabled");
}

InputAction& InputActionMap::AddAction(std::string name, InputActionType type, std::string id,
                                       std::string expectedControlType, bool initialStateCheck) {
    RequireDisabled("add an action");
    if (name.empty()) throw std::invalid_argument("An action in action map '" + _name + "' has no name");
    // FindAction ignores case too, so "Jump" and "jump" count as the same name here.
    for (const auto& a : _actions)
        if (inputpath::EqualsIgnoreCase(a->Name(), name))
            throw std::invalid_argument("Duplicate action '" + name + "' in action map '" + _name + "'");
    _actions.push_back(std::make_unique<InputAction>(*this, std::move(name), type, std::move(id),
                                                     std::move(expectedControlType), initialStateCheck));
    // Relinks all bindings, because one added earlier may name the action that has just arrived.
    LinkBindings();
    return *_actions.back();
}

InputBinding& InputActionMap::AddBinding(InputBinding binding) {
    RequireDisabled("add a binding");
    if (binding.isComposite || binding.isPartOfComposite)
        Log::Warning("Composite input bindings are not supported; binding '" + binding.path +
                     "' of action map '" + _name + "' feeds nothing");
    _bindings.push_back(std::move(binding));
    // Keeps one flag per binding, since Resolve indexes this vector with the binding's index.
    _warnedUnresolved.push_back(0);
    LinkBindings();
    return _bindings.back();
}

InputBinding& InputActionMap::AddBinding(std::string path, std::string action, std::string id) {
    InputBinding b;
    b.path = std::move(path);
    b.action = std::move(action);
    b.id = std::move(id);
    return AddBinding(std::move(b));
}

void InputActionMap::LinkBindings() {
    // Index i means the same binding in _bindings, _bindingActions and _resolved. Composites and
    // their parts keep nullptr, which makes Resolve skip them.
    _bindingActions.assign(_bindings.size(), nullptr);
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        const InputBinding& b = _bindings[i];
        if (b.action.empty() || b.isComposite || b.isPartOfComposite) continue;
        _bindingActions[i] = FindAction(b.action);
    }
}

void InputActionMap::Resolve() {
    // Starts from all nullptr, so a binding that a new mask or device list excludes loses the
    // control it had before.
    _resolved.assign(_bindings.size(), nullptr);
    if (_system == nullptr) return;
    const std::vector<const InputDevice*>* devices = nullptr;
    // The map's own list replaces the asset's, even when it is empty and so admits no control.
    // Masks differ: both the map's and the asset's must match.
    if (_devices)
        devices = &*_devices;
    else if (_asset != nullptr && _asset->Devices())
        devices = &*_asset->Devices();
    const std::optional<InputBinding>* assetMask = _asset != nullptr ? &_asset->BindingMask() : nullptr;

    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        const InputBinding& b = _bindings[i];
        if (_bindingActions[i] == nullptr || b.path.empty()) continue;
        if (_bindingMask && !_bindingMask->Matches(b)) continue;
        if (assetMask != nullptr && *assetMask && !(*assetMask)->Matches(b)) continue;
        const InputControl* c = _system->FindControl(b.path);
        if (c == nullptr) {
            // Warns once per binding, however often the map is enabled or its masks change.
            if (!_warnedUnresolved[i])
                Log::Warning("Input binding '" + b.path + "' of action '" + b.action +
                             "' matches no control");
            _warnedUnresolved[i] = 1;
            continue;
        }
        if (devices != nullptr && std::find(devices->begin(), devices->end(), &c->Device()) == devices->end())
            continue;
        _resolved[i] = c;
    }
}

void InputActionMap::ReResolveIfEnabled() {
    if (Enabled()) Resolve();
}

void InputActionMap::SetBindingMask(std::optional<InputBinding> mask) {
    _bindingMask = std::move(mask);
    ReResolveIfEnabled();
}

void InputActionMap::SetDevices(std::optional<std::vector<const InputDevice*>> devices) {
    _devices = std::move(devices);
    ReResolveIfEnabled();
}

void InputActionMap::Enable() {
    if (Enabled()) return;
    if (!Engine::HasCurrent()) {
        Log::Error("Cannot enable action map '" + _name + "': no engine is running");
        return;
    }
    InputSystem& system = InputSystem::Current();
    // Must be set before Resolve, which resolves nothing while _system is null.
    _system = &system;
    ++_epoch;
    Resolve();
    for (auto& a : _actions) a->OnEnabled();
    system.Register(*this);
}

void InputActionMap::Disable() {
    if (!Enabled()) return;
    // Leaves the input system and clears _system before any action is reset, so listeners called
    // by the reset see the map as disabled and may enable it again.
    _system->Unregister(*this);
    _system = nullptr;
    // If this makes the epoch 5, a listener that enables the map makes it 6. The loop then stops,
    // so it does not reset actions that the new enable has started.
    const auto epoch = ++_epoch;
    for (auto& a : _actions) {
        a->Reset(true);
        if (_epoch != epoch) return;  // a listener enabled the map again
    }
}

void InputActionMap::Detach() {
    _system = nullptr;
    // Makes a dispatch loop that is still running stop after its current action.
    ++_epoch;
    for (auto& a : _actions) a->Reset(false);
}

// If bindings 0 and 2 both link the same control to the same action, index 2 gives false, so the
// action hears of each change once.
bool InputActionMap::FirstBindingFor(std::size_t index) const {
    for (std::size_t j = 0; j < index; ++j)
        if (_resolved[j] == _resolved[index] && _bindingActions[j] == _bindingActions[index]) return false;
    return true;
}

void InputActionMap::OnControlChanged(const InputControl& control) {
    const auto epoch = _epoch;
    // Goes on after a match, as one control may feed several actions. _resolved is read anew each
    // time, so a mask set by a listener applies to the remaining bindings.
    for (std::size_t i = 0; i < _resolved.size(); ++i) {
        if (_resolved[i] != &control || _bindingActions[i] == nullptr || !FirstBindingFor(i)) continue;
        _bindingActions[i]->OnControlChanged(control);
        // Without this, actions later in the list would receive the change after a listener had
        // disabled the map.
        if (_epoch != epoch) return;
    }
}

void InputActionMap::RunInitialStateChecks() {
    const auto epoch = _epoch;
    for (auto& a : _actions) {
        a->RunInitialStateCheck();
        if (_epoch != epoch) return;
    }
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    if (!nameOrId.empty()) {
        // All names are tried before any id, so a name wins over another action's equal id.
        for (const auto& a : _actions)
            if (inputpath::EqualsIgnoreCase(a->Name(), nameOrId)) return a.get();
        // Ids compare with case but without braces: "{a1}" finds "a1".
        const auto id = inputpath::StripBraces(nameOrId);
        for (const auto& a : _actions)
            if (!a->Id().empty() && inputpath::StripBraces(a->Id()) == id) return a.get();
    }
    if (throwIfNotFound)
        throw std::invalid_argument("No action '" + std::string(nameOrId) + "' in action map '" + _name +
                                    "'");
    return nullptr;
}

int InputActionMap::FindBinding(const InputBinding& mask, InputAction*& action) const {
    for (std::size_t i = 0; i < _bindings.size(); ++i)
        if (mask.Matches(_bindings[i])) {
            action = _bindingActions[i];
            return static_cast<int>(i);
        }
    action = nullptr;
    return -1;
}

}  // namespace platform
