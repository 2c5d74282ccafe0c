#pragma once
// An input action asset: action maps, control schemes, and the binding mask and device list
// that apply to all its maps. Built from JSON text:
//
//   { "name": "...", "maps": [ { "name": "...", "id": "...",
//       "actions":  [ { "name", "type" ("Value" | "Button" | "PassThrough"), "id",
//                       "expectedControlType", "processors", "interactions",
//                       "initialStateCheck" } ],
//       "bindings": [ { "name", "id", "path", "interactions", "processors", "groups",
//                       "action", "isComposite", "isPartOfComposite" } ] } ],
//     "controlSchemes": [ { "name", "bindingGroup",
//                           "devices": [ { "devicePath", "isOptional", "isOR" } ] } ] }
//
// Only the map's and the action's "name" are required; other fields default to empty/false.
// FromJson throws std::invalid_argument ("Invalid input action asset: <reason>") for text
// that is not JSON (numbers out of range and nesting deeper than JsonLimits::MaxDepth
// included), a wrong shape, an unknown action type or a duplicate name. Look-ups that
// fail with throwIfNotFound throw std::invalid_argument naming what was missing.
//
// A new asset has no map enabled. Destroying an asset disables its maps without callbacks.
// An asset must outlive the raise of its own callbacks: destroy it outside them (a listener
// may destroy other assets).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputActionMap.h"
#include "platform/input/InputControlScheme.h"

namespace platform {

class InputActionAsset {
public:
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json);

    explicit InputActionAsset(std::string name = {});
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& Name() const { return _name; }
    const std::vector<std::unique_ptr<InputActionMap>>& ActionMaps() const { return _maps; }
    const std::vector<InputControlScheme>& ControlSchemes() const { return _controlSchemes; }
    // Every binding of every map, in map order.
    std::vector<const InputBinding*> Bindings() const;

    // Throws std::invalid_argument for an empty or duplicate map name.
    InputActionMap& AddActionMap(std::string name, std::string id = {});
    void AddControlScheme(InputControlScheme scheme);

    // A map by name (case-insensitive) or id. Not found: nullptr, or
    // std::invalid_argument("No action map '<x>' in input action asset '<asset>'").
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // An action by "name", "map/name" or id (with or without braces), searching the maps in
    // order. Not found: nullptr, or
    // std::invalid_argument("No action '<x>' in input action asset '<asset>'").
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // The index (over bindings()) of the first binding the mask matches, and its action;
    // -1 and nullptr when none matches.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;
    bool Contains(const InputAction& action) const;

    const std::optional<InputBinding>& BindingMask() const { return _bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask);
    const std::optional<std::vector<const InputDevice*>>& Devices() const { return _devices; }
    void SetDevices(std::optional<std::vector<const InputDevice*>> devices);

    // Enables / disables every map.
    void Enable();
    void Disable();
    // True when any map is enabled.
    bool Enabled() const;

    // Every action of every map, in order: for (InputAction& a : asset) ...
    class iterator {
    public:
        using value_type = InputAction;
        using difference_type = std::ptrdiff_t;
        using reference = InputAction&;
        using pointer = InputAction*;
        iterator() = default;
        reference operator*() const { return *(*_maps)[_map]->Actions()[_action]; }
        pointer operator->() const { return &**this; }
        iterator& operator++();
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return _map == o._map && _action == o._action; }

    private:
        friend class InputActionAsset;
        iterator(const std::vector<std::unique_ptr<InputActionMap>>* maps, std::size_t map);
        void SkipEmpty();
        const std::vector<std::unique_ptr<InputActionMap>>* _maps = nullptr;
        std::size_t _map = 0;
        std::size_t _action = 0;
    };
    iterator begin() const { return iterator(&_maps, 0); }
    iterator end() const { return iterator(&_maps, _maps.size()); }

private:
    std::string _name;
    std::vector<std::unique_ptr<InputActionMap>> _maps;
    std::vector<InputControlScheme> _controlSchemes;
    std::optional<InputBinding> _bindingMask;
    std::optional<std::vector<const InputDevice*>> _devices;
};

}  // namespace platform
