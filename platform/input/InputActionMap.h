#pragma once
// A named set of actions and their bindings, enabled and disabled as one.
//
// Enabling registers the map with the current engine's InputSystem, which then feeds it the
// changes of the controls its bindings resolve to (filtered by the binding mask and the
// device list, the map's own or else its asset's). Disabling cancels the actions in
// progress. A map that is enabled while no engine runs stays disabled and logs an error;
// when the engine goes away, its enabled maps fall back to disabled.
//
// Adding actions or bindings while the map is enabled is misuse (std::invalid_argument).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"
#include "platform/input/InputBinding.h"

namespace platform {

class InputActionAsset;
class InputDevice;
class InputSystem;

class InputActionMap {
public:
    explicit InputActionMap(std::string name, std::string id = {}, InputActionAsset* asset = nullptr);
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return _name; }
    const std::string& Id() const { return _id; }
    // The asset this map belongs to; nullptr for a map on its own.
    InputActionAsset* Asset() const { return _asset; }
    const std::vector<std::unique_ptr<InputAction>>& Actions() const { return _actions; }
    const std::vector<InputBinding>& Bindings() const { return _bindings; }

    // Throws std::invalid_argument for an empty or duplicate name (or while enabled).
    InputAction& AddAction(std::string name, InputActionType type, std::string id = {},
                           std::string expectedControlType = {}, bool initialStateCheck = false);
    // A binding whose action is not in the map is kept but feeds nothing.
    InputBinding& AddBinding(InputBinding binding);
    InputBinding& AddBinding(std::string path, std::string action, std::string id = {});

    void Enable();
    void Disable();
    bool Enabled() const { return _system != nullptr; }

    // An action by name (case-insensitive) or id (with or without braces). Not found:
    // nullptr, or std::invalid_argument("No action '<x>' in action map '<map>'") when
    // throwIfNotFound.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // The index of the first binding the mask matches, and that binding's action (nullptr
    // when it names none of this map's actions); -1 and nullptr when none matches.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;
    bool Contains(const InputAction& action) const { return &action.ActionMap() == this; }

    // Only bindings this mask matches take part (with the asset's mask, if any, as well).
    const std::optional<InputBinding>& BindingMask() const { return _bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask);
    // Only controls of these devices take part; unset means the asset's list, or all devices.
    const std::optional<std::vector<const InputDevice*>>& Devices() const { return _devices; }
    void SetDevices(std::optional<std::vector<const InputDevice*>> devices);

    // The controls the bindings resolved to at the last enable (or mask or device change),
    // one entry per binding; nullptr for a binding that is masked out or matches no control.
    const std::vector<const InputControl*>& ResolvedControls() const { return _resolved; }
    // Changes on each enable and disable; callbacks use it to notice a switch made by a
    // listener.
    std::uint64_t Epoch() const { return _epoch; }

private:
    friend class InputSystem;
    friend class InputActionAsset;
    friend class InputAction;
    void Resolve();
    void ReResolveIfEnabled();
    // Called by the input system during its update.
    void OnControlChanged(const InputControl& control);
    void RunInitialStateChecks();
    // The engine's input system is going away.
    void Detach();
    void RequireDisabled(const char* what) const;
    void LinkBindings();
    // False when an earlier binding feeds the same control to the same action.
    bool FirstBindingFor(std::size_t index) const;

    std::string _name;
    std::string _id;
    InputActionAsset* _asset;
    std::vector<std::unique_ptr<InputAction>> _actions;
    std::vector<InputBinding> _bindings;
    std::vector<InputAction*> _bindingActions;  // per binding; nullptr when unknown
    std::vector<const InputControl*> _resolved;
    std::vector<char> _warnedUnresolved;  // per binding: "matches no control" was logged
    std::optional<InputBinding> _bindingMask;
    std::optional<std::vector<const InputDevice*>> _devices;
    InputSystem* _system = nullptr;
    std::uint64_t _epoch = 0;
    // The input update it was enabled in (0: outside any update).
    std::uint64_t _enabledInUpdate = 0;
};

}  // namespace platform
